/*
 * Draws a scrollbar and keeps it in step with a Qt scroll area, whose hidden QScrollBar holds the
 * real position. A drag or click on the drawn bar only sends a command; this sets the hidden bar,
 * whose signals report the new visible fraction back through set, which redraws the slider.
 * Positions travel as fractions of the whole content, turned into pixels by thumb_box and back by
 * fraction_for. In a list, an event filter on the viewport adds a second way in: dragging the rows
 * moves the same hidden bar.
 */
#include "ui/console_scrollbar.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "render/palette.h"

namespace kx {

namespace {

constexpr std::string_view DEFAULT_PANEL = "#181411";
constexpr int DEFAULT_ROW_HEIGHT = 16;

// The first and last visible fraction of a Qt scroll bar.
std::pair<double, double> _visible(const QScrollBar& bar) {
    // Qt's maximum is the last start position, so the whole content is the range plus one page.
    // With a range of 0 to 300, a page of 100 and value 150, whole is 400 and the result 0.375 to
    // 0.625.
    const double whole = bar.maximum() - bar.minimum() + bar.pageStep();
    if (whole <= 0) return {0.0, 1.0};
    const double first = (bar.value() - bar.minimum()) / whole;
    return {first, std::min(1.0, first + bar.pageStep() / whole)};
}

void _move_to(QScrollBar& bar, double fraction) {
    const double whole = bar.maximum() - bar.minimum() + bar.pageStep();
    // The inverse of _visible: 0.375 of 400 gives 150 again. A fraction near 1 lands past the
    // maximum, and setValue limits it.
    bar.setValue(bar.minimum() + static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * whole)));
}

// Replaces a list's press, drag and release: a press chooses nothing yet, a drag past DRAG_PX scrolls
// the list, a release without a drag selects the row pressed.
class DragScroller : public QObject {
public:
    explicit DragScroller(QListWidget& list) : QObject(&list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Returning false hands the event on to the list for its own range and toggle selection;
        // returning true swallows it.
        if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return false;
        const int y = static_cast<int>(mouse->position().y());
        switch (type) {
            case QEvent::MouseButtonPress:
                if (mouse->button() != Qt::LeftButton) return false;
                press_y_ = y;
                // Each move is reckoned from this start, not from the previous move, so rounding
                // does not add up over a drag.
                press_first_ = _visible(*list_.verticalScrollBar()).first;
                press_row_ = _nearest_row(y);
                dragging_ = false;
                pressed_ = true;
                return true;
            case QEvent::MouseMove:
                if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
                // Once dragging_ is set it lasts until the release, so coming back within DRAG_PX
                // of the press still scrolls and selects nothing.
                if (!dragging_ && std::abs(y - press_y_) < DRAG_PX) return true;
                dragging_ = true;
                // Pixels become rows, then a share of all rows, taking the rows as equally high.
                // With 100 rows of 16 px, moving up 80 px adds 80 / 16 / 100 = 0.05, so the
                // content follows the pointer.
                _move_to(*list_.verticalScrollBar(),
                         std::max(0.0, press_first_ - (y - press_y_) / _row_height() / std::max(1, list_.count())));
                return true;
            case QEvent::MouseButtonRelease:
                if (mouse->button() != Qt::LeftButton || !pressed_) return false;
                pressed_ = false;
                if (!dragging_ && press_row_) _choose(*press_row_);
                dragging_ = false;
                return true;
            default: {  // double-click
                if (mouse->button() != Qt::LeftButton) return false;
                const std::optional<int> row = _nearest_row(y);
                if (!row) return true;
                _choose(*row);
                // The list's own handler would ignore it (it saw no press), so its signals are given here.
                const QModelIndex index = list_.model()->index(*row, 0);
                Q_EMIT list_.doubleClicked(index);
                // Follows Qt's own double-click rule: where the style activates on a single click,
                // activated is not given here.
                if (!list_.style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, &list_))
                    Q_EMIT list_.activated(index);
                return true;
            }
        }
    }

private:
    [[nodiscard]] std::optional<int> _nearest_row(int y) const {
        const int count = list_.count();
        if (count == 0) return std::nullopt;
        // Looking at x = 1 ignores how far right the click was. If no row is hit, the loop takes
        // the next row down, and below the last row the last one is taken.
        if (QListWidgetItem* item = list_.itemAt(QPoint(1, y))) return list_.row(item);
        for (int row = 0; row < count; ++row)
            if (list_.visualItemRect(list_.item(row)).bottom() >= y) return row;
        return count - 1;
    }

    [[nodiscard]] double _row_height() const {
        const QListWidgetItem* top = list_.itemAt(QPoint(1, 1));
        const int height = top ? list_.visualItemRect(top).height() : 0;
        return height > 0 ? height : DEFAULT_ROW_HEIGHT;
    }

    // The row alone becomes the selection and the current row; listeners hear of it even when it
    // was already chosen.
    void _choose(int row) {
        const QList<QListWidgetItem*> before = list_.selectedItems();
        list_.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        // A changed selection has already made the list signal by itself, so doing it by hand in
        // that case would tell listeners twice.
        if (list_.selectedItems() == before) Q_EMIT list_.itemSelectionChanged();
    }

    QListWidget& list_;
    int press_y_ = 0;
    double press_first_ = 0.0;
    std::optional<int> press_row_;
    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace

ThumbBox thumb_box(double first, double last, double track, double minimum) {
    first = std::clamp(first, 0.0, 1.0);
    last = std::clamp(last, 0.0, 1.0);
    if (first > last) std::swap(first, last);
    const double visible = last - first;
    const double length = std::max(std::min(minimum, track), std::min(track, track * visible));
    const double room = std::max(0.0, track - length);
    // The position is a share of the scrollable part, so a slider raised to the minimum still
    // reaches both ends. For 0.475 to 0.525 on a 200 px track, 10 px is raised to 26, room is 174,
    // position is 0.475 / 0.95 = 0.5 and top is 87.
    const double position = visible >= 1.0 ? 0.0 : first / std::max(1e-9, 1.0 - visible);
    const double top = room * std::clamp(position, 0.0, 1.0);
    return {top, top + length};
}

double fraction_for(double top, double track, double slider, double visible) {
    // Undoes thumb_box: 87 / (200 - 26) * 0.95 gives 0.475 again. The 1e-9 guards the division
    // when the slider fills the track.
    return std::max(0.0, std::min(1.0, top / std::max(1e-9, track - slider))) * std::max(0.0, 1.0 - visible);
}

ConsoleScrollbar::ConsoleScrollbar(QWidget* parent, ScrollCommandFunction command, const QuellonPalette* palette,
                                   int width)
    : QWidget(parent), command_(std::move(command)), panel_(palette ? palette->BAY : std::string(DEFAULT_PANEL)) {
    setFixedWidth(std::max(1, width));
    setMinimumHeight(MIN_THUMB + 2 * SCROLLBAR_MARGIN);
    // Qt then does not clear the background first, so paintEvent must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

double ConsoleScrollbar::track_start() const { return SCROLLBAR_MARGIN; }
double ConsoleScrollbar::track_length() const {
    return std::max(4.0, static_cast<double>(height() - SCROLLBAR_MARGIN)) - SCROLLBAR_MARGIN;
}

void ConsoleScrollbar::set(double first, double last) {
    first_ = first;
    last_ = last;
    _redraw();
}

void ConsoleScrollbar::_set_state(ThumbState state) {
    if (state == state_) return;
    state_ = state;
    _redraw();
}

void ConsoleScrollbar::_redraw() {
    // Counts requests, not paints: Qt may merge several updates into one paint.
    ++redraws_;
    update();
}

void ConsoleScrollbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (height() < MIN_DRAWN_HEIGHT) {
        painter.fillRect(rect(), to_qcolor(panel_));
        return;
    }
    painter.drawImage(0, 0, channel_image(size(), panel_));
    const ThumbBox box = thumb_box(first_, last_, track_length());
    const int length = std::max(4, static_cast<int>(std::lround(box.length())));
    painter.drawImage(0, static_cast<int>(std::lround(track_start() + box.top)),
                      thumb_image(QSize(width(), length), panel_, state_));
}

void ConsoleScrollbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _redraw();
}

void ConsoleScrollbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const double y = event->position().y();
    const ThumbBox box = thumb_box(first_, last_, track_length());
    const double top = track_start() + box.top, bottom = track_start() + box.bottom;
    if (y >= top && y <= bottom) {
        // Keeps the point where the slider was gripped, so it does not jump to the pointer. A set
        // drag_offset_ also marks a drag as running.
        drag_offset_ = y - top;
        _set_state(ThumbState::pressed);
    } else if (command_) {
        command_({ScrollCommand::Kind::scroll, 0.0, y < top ? -1 : 1});
    }
}

void ConsoleScrollbar::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_offset_ || !command_) return;
    const ThumbBox box = thumb_box(first_, last_, track_length());
    const double top = event->position().y() - *drag_offset_ - track_start();
    const double visible = std::abs(last_ - first_);
    command_({ScrollCommand::Kind::moveto, fraction_for(top, track_length(), box.length(), visible), 0});
}

void ConsoleScrollbar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    drag_offset_.reset();
    _set_state(ThumbState::hover);
}

// During a drag the slider keeps its pressed look here and in leaveEvent, even when the pointer
// strays off the bar.
void ConsoleScrollbar::enterEvent(QEnterEvent*) { _set_state(drag_offset_ ? ThumbState::pressed : ThumbState::hover); }

void ConsoleScrollbar::leaveEvent(QEvent*) { _set_state(drag_offset_ ? ThumbState::pressed : ThumbState::normal); }

void connect_scrollbar(ConsoleScrollbar& bar, QAbstractScrollArea& area) {
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* scroll = area.verticalScrollBar();
    const auto report = [&bar, scroll] {
        const auto [first, last] = _visible(*scroll);
        bar.set(first, last);
    };
    QObject::connect(scroll, &QScrollBar::valueChanged, &bar, report);
    // The range can change without the value, as when rows are added, and the slider's length must
    // follow.
    QObject::connect(scroll, &QScrollBar::rangeChanged, &bar, report);
    // Replaces any command given earlier. It holds a bare pointer to the area's bar, so the area
    // must outlive any use of the command.
    bar.set_command([scroll](const ScrollCommand& command) {
        if (command.kind == ScrollCommand::Kind::moveto)
            _move_to(*scroll, command.fraction);
        else
            scroll->setValue(scroll->value() + command.pages * scroll->pageStep());
    });
    // Without this first report the bar would keep its old fractions until the area next signals.
    report();
}

ScrollingList scrolling_listbox(QWidget* parent, const QuellonPalette* palette) {
    ScrollingList made;
    made.holder = new QFrame(parent);
    made.holder->setAutoFillBackground(true);
    QPalette colours = made.holder->palette();
    colours.setColor(QPalette::Window, to_qcolor(palette ? palette->PANEL_DARK : std::string(RECESSED)));
    made.holder->setPalette(colours);
    auto* layout = new QHBoxLayout(made.holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(LIST_BAR_GAP);
    made.list = new QListWidget(made.holder);
    // Scrolling by whole rows would make a drag jump from row to row.
    made.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    made.bar = new ConsoleScrollbar(made.holder, {}, palette, LIST_BAR_WIDTH);
    layout->addWidget(made.list, 1);
    layout->addWidget(made.bar);
    connect_scrollbar(*made.bar, *made.list);
    // A scroll area gets its mouse events through the viewport, so the filter sits there; the list
    // owns it and deletes it.
    made.list->viewport()->installEventFilter(new DragScroller(*made.list));
    return made;
}

}  // namespace kx
