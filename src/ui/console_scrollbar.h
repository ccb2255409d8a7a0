#pragma once
// The console's scrollbar: a sunken dark channel with a slider of the keys' black plastic. It speaks a
// text box's scrolling language: it is told the visible fraction (first, last) and answers with
// "move to this fraction" while the slider is dragged and "one page up or down" for a click in the
// channel. `connect_scrollbar` joins it to any Qt scroll area; `scrolling_listbox` builds a list with
// one and lets a finger or mouse drag scroll the list.
//
// Widgets of the user-interface thread; the bar does not own what its command talks to.

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "render/scrollbar_art.h"

class QAbstractScrollArea;
class QFrame;
class QListWidget;

namespace kx {

struct QuellonPalette;

inline constexpr int SCROLLBAR_WIDTH = 14;
inline constexpr int MIN_THUMB = 26;
inline constexpr int SCROLLBAR_MARGIN = 3;  // the track's inset at top and bottom
inline constexpr int LIST_BAR_WIDTH = 18;
inline constexpr int DRAG_PX = 8;  // movement before a press on a list becomes a drag
inline constexpr int LIST_BAR_GAP = 4;
inline constexpr int MIN_DRAWN_HEIGHT = 8;

struct ScrollCommand {
    enum class Kind { moveto, scroll };
    Kind kind = Kind::moveto;
    double fraction = 0.0;  // moveto: the first visible fraction asked for
    int pages = 0;          // scroll: -1 one page up, 1 one page down
    bool operator==(const ScrollCommand&) const = default;
};
using ScrollCommandFunction = std::function<void(const ScrollCommand&)>;

struct ThumbBox {
    double top = 0.0;  // from the track's start
    double bottom = 0.0;
    [[nodiscard]] double length() const { return bottom - top; }
};

// The slider for the visible fraction (limited to 0..1, swapped if reversed) on a track of `track`
// pixels: as long as the visible part, at least `minimum` (but never longer than the track).
[[nodiscard]] ThumbBox thumb_box(double first, double last, double track, double minimum = MIN_THUMB);
// The first visible fraction for a slider whose top is `top` pixels down the track.
[[nodiscard]] double fraction_for(double top, double track, double slider, double visible);

class ConsoleScrollbar : public QWidget {
    Q_OBJECT
public:
    // The panel colour is the palette's BAY, or the walnut's without a palette.
    explicit ConsoleScrollbar(QWidget* parent, ScrollCommandFunction command = {},
                              const QuellonPalette* palette = nullptr, int width = SCROLLBAR_WIDTH);

    // The visible fraction, as a scroll area reports it; redraws.
    void set(double first, double last);
    [[nodiscard]] std::pair<double, double> get() const { return {first_, last_}; }
    void set_command(ScrollCommandFunction command) { command_ = std::move(command); }
    [[nodiscard]] ThumbState state() const { return state_; }
    // Where the track runs, in the bar's coordinates.
    [[nodiscard]] double track_start() const;
    [[nodiscard]] double track_length() const;
    [[nodiscard]] int redraws() const { return redraws_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void _set_state(ThumbState state);
    void _redraw();

    ScrollCommandFunction command_;
    double first_ = 0.0, last_ = 1.0;
    ThumbState state_ = ThumbState::normal;
    std::optional<double> drag_offset_;
    std::string panel_;
    int redraws_ = 0;
};

// Joins the scroll area's vertical scrolling to the bar both ways; the area's own bar is hidden.
void connect_scrollbar(ConsoleScrollbar& bar, QAbstractScrollArea& area);

struct ScrollingList {
    QFrame* holder = nullptr;  // owns the list and the bar
    QListWidget* list = nullptr;
    ConsoleScrollbar* bar = nullptr;
};

// A list with a console scrollbar at its right, on a PANEL_DARK holder. A press and release on a row
// selects it; a drag of DRAG_PX pixels or more scrolls instead; Shift and Control keep the list's own
// extended selection.
[[nodiscard]] ScrollingList scrolling_listbox(QWidget* parent, const QuellonPalette* palette = nullptr);

}  // namespace kx
