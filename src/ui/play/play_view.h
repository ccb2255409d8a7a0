#pragma once
// The play feature on the console: the board, the two-click move input with the promotion question,
// the status line, the clock face, the game header, the move list and the play keys (NEW GAME,
// TAKEBACK, MOVE NOW, RESIGN, FLIP). It turns keys and clicks into calls on the game session, runs
// the session's poll and clock timers while the session wants them, and draws what the session
// reports. It owns no game state but the square selected on the board and the board's orientation.
//
// User-interface thread only. The session, the widgets and the options must outlive it.

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "core/chess/types.h"
#include "render/board_painter.h"
#include "ui/play/move_list_view.h"

class QWidget;

namespace kx {

class GameSession;
struct ConsoleOptions;
struct ConsoleWidgets;

class PlayView : public QObject {
    Q_OBJECT
public:
    // `render_engine_output` redraws the engine output box; `beep` sounds a move (true: a check).
    // `tablet_mode` follows the board view in use.
    PlayView(QWidget* window, GameSession& session, ConsoleWidgets& ui, const ConsoleOptions& options,
             const bool& tablet_mode, std::function<void()> render_engine_output, std::function<void(bool)> beep);

    // The keys.
    void open_new_game_dialog();
    void new_game(std::optional<chess::Color> human_color = std::nullopt);
    void take_back();
    void force_move();
    void resign_game();
    void change_sides();
    void maybe_engine_turn();
    void flip_board();
    void square_clicked(chess::Square square);

    // Board, clock, status line, game header, move list and engine output, all anew (and the clock
    // started when the game has one).
    void refresh_board();
    void draw_board();
    void draw_clock();
    // Called by the panel when its scale or text size changes.
    void set_clock_scale(double scale);
    void set_text_size(int size);
    // The console was built anew: the timers keep running, the widgets are new.
    void console_built();

    [[nodiscard]] const std::string& status() const { return status_; }
    void set_status(std::string text);
    [[nodiscard]] bool board_flipped() const { return board_flipped_; }
    [[nodiscard]] std::string move_list_text() const { return move_list_.text(); }

    // Draws what the session reports and starts or stops the timers it wants.
    void apply_session_events();
    // A click on a move in the move list: that move's position, as a replay.
    void show_move(int ply);

Q_SIGNALS:
    // Everything the board shows was drawn anew.
    void board_redrawn();
    // The hint's blink or the coach's flash changed on the board.
    void teaching_marks_drawn();
    void evaluation_graph_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] BoardScene _board_scene() const;
    void _draw_all();
    void _complete_human_move(chess::Square from, chess::Square to, const std::string& promotion);
    void _beep_after_move();
    void _update_move_now_label();
    void _redraw_move_list();
    void _update_header_status();
    void _set_game_header(const std::string& text);
    void _sync_timers();

    QWidget* window_;
    GameSession& session_;
    ConsoleWidgets& ui_;
    const ConsoleOptions& options_;
    const bool& tablet_mode_;
    std::function<void()> render_engine_output_;
    std::function<void(bool)> beep_;
    MoveListView move_list_;

    std::string status_ = "READY";
    std::optional<chess::Square> selected_square_;
    bool board_flipped_ = false;
    double clock_scale_ = 1.0;

    QTimer engine_poll_;
    QTimer clock_tick_;
    QTimer stopwatch_tick_;
};

}  // namespace kx
