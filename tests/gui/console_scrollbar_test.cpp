/*
 * Tests the scrollbar in three layers: the arithmetic between visible fractions and slider
 * position, the bar alone with its commands recorded, and the bar joined to a list of a hundred
 * rows. Mouse events are sent straight to the widget and handled before the call returns, so each
 * result can be read on the next line. Gestures have to be sent in full, as press, moves and
 * release, because both the bar and the list keep state between these events.
 */
#include "ui/console_scrollbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <vector>

namespace kx {
namespace {

void _mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Qt keeps the button that caused an event apart from the buttons held during it. A move is
    // caused by none, so the held button travels in buttons alone. Callers pass NoButton there for
    // a release, as nothing is held any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

TEST(ThumbBox, FollowsTheVisibleFractionWithAMinimumLength) {
    // The slider is the visible share of the track but at least 26 long, and its top is (track -
    // length) * first / (1 - visible). For 0.9 to 1.0 on 200 the share is 20, so the length is 26
    // and the top 174 * 0.9 / 0.9 = 174. With nothing visible at 0.5 the top is 174 * 0.5 = 87.
    const struct {
        double first, last, track;
        double top, bottom;
        const char* why;
    } cases[] = {
        {0.0, 1.0, 200, 0, 200, "everything visible"},
        {0.0, 0.5, 200, 0, 100, "half"},
        {0.5, 1.0, 200, 100, 200, "the second half"},
        {0.0, 0.1, 200, 0, 26, "short: the minimum"},
        {0.9, 1.0, 200, 174, 200, "short at the end"},
        {0.0, 0.1, 300, 0, 30, "a tenth of a long track"},
        {0.5, 0.3, 200, 60, 100, "reversed: swapped"},
        {-0.5, 1.5, 200, 0, 200, "limited to 0..1"},
        {0.0, 0.1, 10, 0, 10, "a track shorter than the minimum"},
        {0.5, 0.5, 200, 87, 113, "nothing visible"},
    };
    for (const auto& c : cases) {
        const ThumbBox box = thumb_box(c.first, c.last, c.track);
        EXPECT_NEAR(box.top, c.top, 1e-9) << c.why;
        EXPECT_NEAR(box.bottom, c.bottom, 1e-9) << c.why;
    }
}

TEST(ThumbBox, DraggingToTheBottomOfAHundredRowsShowsTheLastTen) {
    for (double track : {200.0, 300.0, 600.0}) {
        const ThumbBox box = thumb_box(0.0, 0.1, track);
        // The inverse has to use the same reduced travel. On a track of 200 the slider can move
        // 174, and 174 / 174 * 0.9 gives 0.9. Dividing by the whole track would give 0.87 and
        // leave the last rows out of reach.
        EXPECT_NEAR(fraction_for(track - box.length(), track, box.length(), 0.1), 0.9, 1e-9) << track;
        EXPECT_NEAR(fraction_for(track * 2, track, box.length(), 0.1), 0.9, 1e-9);  // past the end
        // A pointer above the track is limited to the start.
        EXPECT_NEAR(fraction_for(-40, track, box.length(), 0.1), 0.0, 1e-9);
    }
    EXPECT_EQ(fraction_for(0, 100, 100, 1.0), 0.0);  // no room: no division by zero
}

// Collects the commands a bar sends, in order.
struct Recorded {
    std::vector<ScrollCommand> commands;
    ScrollCommandFunction function() {
        // The returned function holds this object's address, so the object has to stay in place
        // and outlive the bar. The test declares it first for that reason.
        return [this](const ScrollCommand& command) { commands.push_back(command); };
    }
};

TEST(ConsoleScrollbar, ChannelClicksPageAndTheSliderDrags) {
    Recorded recorded;
    ConsoleScrollbar bar(nullptr, recorded.function());
    bar.resize(SCROLLBAR_WIDTH, 206);  // a track of 200
    bar.set(0.4, 0.5);                 // slider 26 long at 3 + 174 x 0.4 / 0.9
    const double top = 3 + 174 * 0.4 / 0.9;
    // The slider covers about 80 to 106, so y = 10 lies in the channel above it and y = 200 below
    // it. Each press sends one page step, and the releases add nothing.
    _mouse(&bar, QEvent::MouseButtonPress, QPoint(7, 10));
    _mouse(&bar, QEvent::MouseButtonRelease, QPoint(7, 10), Qt::NoButton);
    _mouse(&bar, QEvent::MouseButtonPress, QPoint(7, 200));
    _mouse(&bar, QEvent::MouseButtonRelease, QPoint(7, 200), Qt::NoButton);
    ASSERT_EQ(recorded.commands.size(), 2u);
    EXPECT_EQ(recorded.commands[0], (ScrollCommand{ScrollCommand::Kind::scroll, 0.0, -1}));
    EXPECT_EQ(recorded.commands[1], (ScrollCommand{ScrollCommand::Kind::scroll, 0.0, 1}));

    recorded.commands.clear();
    // 80.33 is cut to 80, so the grip is at 85, about 4.67 below the slider's top. The drag keeps
    // that distance.
    const int grip = static_cast<int>(top) + 5;
    _mouse(&bar, QEvent::MouseButtonPress, QPoint(7, grip));
    EXPECT_EQ(bar.state(), ThumbState::pressed);
    _mouse(&bar, QEvent::MouseMove, QPoint(7, 500));
    _mouse(&bar, QEvent::MouseMove, QPoint(7, grip - static_cast<int>(top) + 3));  // slider top at the track start
    ASSERT_EQ(recorded.commands.size(), 2u);
    EXPECT_EQ(recorded.commands[0].kind, ScrollCommand::Kind::moveto);
    EXPECT_NEAR(recorded.commands[0].fraction, 0.9, 1e-9);
    // The pointer ends at 85 - 80 + 3 = 8, which puts the slider's top at 3.33 instead of 3. That
    // rounding is worth about 0.002 of the list, hence the wider tolerance.
    EXPECT_NEAR(recorded.commands[1].fraction, 0.0, 0.01);
    _mouse(&bar, QEvent::MouseButtonRelease, QPoint(7, 40), Qt::NoButton);
    EXPECT_EQ(bar.state(), ThumbState::hover);
    _mouse(&bar, QEvent::MouseMove, QPoint(7, 300), Qt::NoButton);
    EXPECT_EQ(recorded.commands.size(), 2u);  // no drag after the release
}

TEST(ConsoleScrollbar, RedrawsOnlyWhenItsLookChanges) {
    ConsoleScrollbar bar(nullptr);
    bar.resize(SCROLLBAR_WIDTH, 120);
    const int before = bar.redraws();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);  // already normal
    EXPECT_EQ(bar.redraws(), before);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(bar.state(), ThumbState::hover);
    // A second enter finds the hover look already in place, so the count rises by one for the two
    // events.
    QApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(bar.redraws(), before + 1);
    bar.set(0.2, 0.3);
    EXPECT_EQ(bar.redraws(), before + 2);
    EXPECT_EQ(bar.get(), std::make_pair(0.2, 0.3));

    // The track is 120 - 6 = 114. The slider is 26 long with its top at 88 * 0.2 / 0.9 = 19.56, so
    // y = 3 + 19 + 2 = 24 falls just inside it.
    _mouse(&bar, QEvent::MouseButtonPress, QPoint(7, 3 + static_cast<int>(thumb_box(0.2, 0.3, 114).top) + 2));
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.state(), ThumbState::pressed);  // leaving while dragging keeps the pressed look
    QApplication::sendEvent(&bar, &enter);
    _mouse(&bar, QEvent::MouseButtonRelease, QPoint(7, 30), Qt::NoButton);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.state(), ThumbState::normal);
}

// A hundred rows, ten of them visible.
struct HundredRows {
    // Owns the list and the bar as child widgets; made just points at them.
    QWidget window;
    ScrollingList made;
    int row_height = 0;

    HundredRows() {
        made = scrolling_listbox(&window);
        for (int row = 0; row < 100; ++row) made.list->addItem(QString("ROW %1").arg(row));
        // A frame would take pixels from the viewport, and then not exactly ten rows would be
        // visible.
        made.list->setFrameShape(QFrame::NoFrame);
        window.show();
        QApplication::processEvents();
        // The row height depends on the font and style, so it is measured after the window is
        // shown. The holder is then sized to ten rows, and the second round of events lets the bar
        // take over the new fraction.
        row_height = made.list->visualItemRect(made.list->item(0)).height();
        made.holder->setGeometry(0, 0, 200, 10 * row_height);
        window.resize(200, 10 * row_height);
        QApplication::processEvents();
    }
    QWidget* viewport() const { return made.list->viewport(); }
    int value() const { return made.list->verticalScrollBar()->value(); }
};

TEST(ScrollingListbox, TheBarShowsTheVisibleFractionAndScrollsTheList) {
    HundredRows rows;
    ASSERT_GT(rows.row_height, 0);
    const auto [first, last] = rows.made.bar->get();
    EXPECT_NEAR(first, 0.0, 1e-9);
    EXPECT_NEAR(last, 0.1, 1e-9);
    EXPECT_EQ(rows.made.bar->width(), LIST_BAR_WIDTH);

    const ThumbBox box = thumb_box(first, last, rows.made.bar->track_length());
    // Grips the slider 4 below its top. The move of 1000 runs far past the end, so the list has to
    // stop at its maximum.
    const int grip = static_cast<int>(rows.made.bar->track_start() + box.top + 4);
    _mouse(rows.made.bar, QEvent::MouseButtonPress, QPoint(8, grip));
    _mouse(rows.made.bar, QEvent::MouseMove, QPoint(8, grip + 1000));
    _mouse(rows.made.bar, QEvent::MouseButtonRelease, QPoint(8, grip + 1000), Qt::NoButton);
    EXPECT_EQ(rows.value(), rows.made.list->verticalScrollBar()->maximum());
    EXPECT_NEAR(rows.made.bar->get().first, 0.9, 1e-9);
}

TEST(ScrollingListbox, APressSelectsButADragScrolls) {
    // Up to 7 pixels of movement still count as a press, and 8 make it a drag.
    const struct {
        int movement;
        bool selects;
    } cases[] = {{0, true}, {5, true}, {-7, true}, {-8, false}, {-40, false}};
    for (const auto& c : cases) {
        HundredRows rows;
        QSignalSpy selection(rows.made.list, &QListWidget::itemSelectionChanged);
        const QPoint press(20, 3 * rows.row_height + rows.row_height / 2);  // row 3
        _mouse(rows.viewport(), QEvent::MouseButtonPress, press);
        // The choice waits for the release, because until then the press may still turn into a
        // drag.
        EXPECT_TRUE(rows.made.list->selectedItems().isEmpty());  // nothing chosen yet
        _mouse(rows.viewport(), QEvent::MouseMove, press + QPoint(0, c.movement));
        _mouse(rows.viewport(), QEvent::MouseButtonRelease, press + QPoint(0, c.movement), Qt::NoButton);
        if (c.selects) {
            ASSERT_EQ(rows.made.list->selectedItems().size(), 1) << c.movement;
            EXPECT_EQ(rows.made.list->currentRow(), 3);
            EXPECT_GE(selection.count(), 1);
            EXPECT_EQ(rows.value(), 0);
        } else {
            EXPECT_TRUE(rows.made.list->selectedItems().isEmpty()) << c.movement;
            // The whole movement counts, including the first 8 pixels: -8 scrolls to 8. It also
            // shows that the list scrolls by pixels, not by rows.
            EXPECT_EQ(rows.value(), -c.movement) << c.movement;  // the content follows the finger
        }
    }
}

TEST(ScrollingListbox, ADragDownAtTheTopStaysAtTheTop) {
    HundredRows rows;
    _mouse(rows.viewport(), QEvent::MouseButtonPress, QPoint(20, 20));
    // Pulling down by 70 asks for a position of -70, which is limited to 0.
    _mouse(rows.viewport(), QEvent::MouseMove, QPoint(20, 90));
    _mouse(rows.viewport(), QEvent::MouseButtonRelease, QPoint(20, 90), Qt::NoButton);
    EXPECT_EQ(rows.value(), 0);
}

TEST(ScrollingListbox, ChoosingTheSameRowAgainStillTellsTheListeners) {
    HundredRows rows;
    rows.made.list->setCurrentRow(2);
    // The spy starts after row 2 was chosen, so it counts the click alone. Qt emits nothing by
    // itself when a selection stays the same, so the one signal has to come from the list's own
    // press handling.
    QSignalSpy selection(rows.made.list, &QListWidget::itemSelectionChanged);
    const QPoint press(20, 2 * rows.row_height + 2);
    _mouse(rows.viewport(), QEvent::MouseButtonPress, press);
    _mouse(rows.viewport(), QEvent::MouseButtonRelease, press, Qt::NoButton);
    EXPECT_EQ(selection.count(), 1);
}

TEST(ScrollingListbox, DoubleClickSelectsAndReachesTheListsHandlers) {
    HundredRows rows;
    QSignalSpy doubled(rows.made.list, &QListWidget::itemDoubleClicked);
    const QPoint at(20, 5 * rows.row_height + 2);
    _mouse(rows.viewport(), QEvent::MouseButtonPress, at);
    _mouse(rows.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Qt delivers a double click as press, release, double click, release. The second press is
    // replaced by the double click event, so all four are sent in this order.
    _mouse(rows.viewport(), QEvent::MouseButtonDblClick, at);
    _mouse(rows.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).value<QListWidgetItem*>(), rows.made.list->item(5));
    EXPECT_EQ(rows.made.list->currentRow(), 5);
}

TEST(ScrollingListbox, ShiftAndControlKeepTheExtendedSelection) {
    HundredRows rows;
    rows.made.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The modifiers go with both press and release, as they would while the key is held down.
    const auto click = [&rows](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint at(20, row * rows.row_height + 2);
        _mouse(rows.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        _mouse(rows.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    };
    click(1, Qt::NoModifier);
    click(4, Qt::ShiftModifier);
    // Shift extends from row 1 to row 4, which is four rows. Control then adds row 7 without
    // dropping them.
    EXPECT_EQ(rows.made.list->selectedItems().size(), 4);
    click(7, Qt::ControlModifier);
    EXPECT_EQ(rows.made.list->selectedItems().size(), 5);
}

TEST(ScrollingListbox, AnEmptyListIgnoresPresses) {
    QWidget window;
    const ScrollingList made = scrolling_listbox(&window);
    window.resize(200, 100);
    window.show();
    _mouse(made.list->viewport(), QEvent::MouseButtonPress, QPoint(10, 10));
    _mouse(made.list->viewport(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    _mouse(made.list->viewport(), QEvent::MouseButtonDblClick, QPoint(10, 10));
    // No row lies under the pointer, so none becomes current, and the double click has to cope
    // with that too.
    EXPECT_EQ(made.list->currentRow(), -1);
}

}  // namespace
}  // namespace kx
