#pragma once
// The console's board canvas: paints the board through board_painter and turns mouse input into squares.
// The controller owns the game and every setting and hands the canvas a `BoardScene` to show; the canvas
// owns only what runs on its own timers: the sliding move animation and the 3-second lighting of the
// last move's LEDs.
//
// A widget of the user-interface thread. The piece theme belongs to the controller and must outlive the
// canvas (or be replaced with `set_piece_theme` first).

#include <QTimer>
#include <QWidget>
#include <optional>
#include <string_view>

#include "core/console/board_geometry.h"
#include "render/board_painter.h"

namespace kx {

class PieceTheme;

inline constexpr int MOVE_ANIMATION_FRAMES = 10;  // frames 0..10
inline constexpr int MOVE_ANIMATION_FRAME_MS = 18;
inline constexpr int MOVE_INDICATOR_MS = 3000;

// How far a sliding piece has come in `frame` (0..MOVE_ANIMATION_FRAMES): smoothstep of frame / 10.
[[nodiscard]] double animation_progress(int frame);

class BoardCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BoardCanvas(PieceTheme* pieces = nullptr, QWidget* parent = nullptr);

    // What to show, and a redraw. The scene's `indicator_visible`, `animation` and `museum_width` are
    // the canvas's own and are ignored here.
    void set_scene(const BoardScene& scene);
    // The width the museum screen takes at the canvas's left while it is shown (nothing when hidden), so
    // the board stays where it stood; a redraw.
    void set_museum_width(std::optional<double> width);
    // The scene as drawn now, the canvas's own parts included.
    [[nodiscard]] BoardScene scene() const;
    void set_piece_theme(PieceTheme* pieces);
    // A redraw of the scene as it is (after a piece set or scheme change).
    void refresh();

    // Where the board stands on the canvas now, and the square under a point of the canvas (nothing
    // off the board or while the canvas has no room for one).
    [[nodiscard]] BoardGeometry board_geometry() const;
    [[nodiscard]] std::optional<chess::Square> square_at(QPointF point) const;

    // Turns the board around and redraws; the new state, which the controller keeps and hands back
    // in its scenes.
    bool flip();
    // SQUARE or LED; lights the last move's LEDs when there is a last move, until the next move's
    // timer, and redraws.
    void set_move_indicator_mode(IndicatorMode mode);
    // "BRIGHT" or "DIM": empties the LED images and redraws; false (nothing changed) for other values.
    bool set_led_level(std::string_view level);
    // Lights the last move's LEDs for MOVE_INDICATOR_MS (a running timer starts again); dark and
    // redrawn when it runs out.
    void show_move_indicator();
    // Dark at once, the timer cancelled (a new game).
    void hide_move_indicator();
    [[nodiscard]] bool move_indicator_visible() const { return indicator_visible_; }

    // Slides the piece now standing on `to` from `from`: a running animation stops, frame 0 is shown
    // at once and the frames follow MOVE_ANIMATION_FRAME_MS apart; after the last the board is drawn
    // with the piece in place and `animation_finished` is emitted. Stops silently when the canvas has
    // no room for a board.
    void start_move_animation(chess::Square from, chess::Square to);
    void stop_move_animation();
    [[nodiscard]] bool animating() const { return animation_.has_value(); }

    // How many times the canvas was painted (tests, benchmarks).
    [[nodiscard]] int paints() const { return paints_; }
    // The board as it would be painted now, at the canvas's size.
    [[nodiscard]] QImage picture() const;

Q_SIGNALS:
    // The left button pressed, released, moved while held; the right button pressed. `square` is nothing
    // off the board or without a board.
    void left_pressed(std::optional<chess::Square> square, QPointF point);
    void left_released(std::optional<chess::Square> square, QPointF point);
    void left_dragged(std::optional<chess::Square> square, QPointF point);
    void right_pressed(std::optional<chess::Square> square, QPointF point);
    void animation_finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void _next_frame();

    BoardScene scene_;
    PieceTheme* pieces_ = nullptr;
    bool indicator_visible_ = false;
    QTimer indicator_timer_;
    std::optional<MoveAnimation> animation_;
    std::optional<double> museum_width_;
    int frame_ = 0;
    QTimer frame_timer_;
    int paints_ = 0;
};

}  // namespace kx
