// The message boxes, the scrollbar and the stepper for the gallery, grabbed from live widgets.

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "gallery_pictures.h"
#include "render/image_ops.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/stepper.h"

namespace kx::gallery {

namespace {

// The image takes the widget's current size, so the size is adjusted before grabbing.
QImage _grab(QWidget& widget) {
    widget.adjustSize();
    widget.ensurePolished();
    return widget.grab().toImage();
}

// Aligns the images at the top, with the gap around and between them. Widths 100 and 50 with gap
// 14 give 14 + 114 + 64 = 192; the height is the tallest image plus 28. An empty list leaves a
// plain strip one gap wide.
QImage _beside(const std::vector<QImage>& images, std::string_view background, int gap = 14) {
    int width = gap, height = 0;
    for (const QImage& image : images) width += image.width() + gap, height = std::max(height, image.height());
    QImage out = colour_image({width, height + 2 * gap}, to_qcolor(background));
    QPainter painter(&out);
    int x = gap;
    for (const QImage& image : images) {
        painter.drawImage(x, gap, image);
        x += image.width() + gap;
    }
    return out;
}

// A bar of `height` showing the visible fraction, in a pointer state.
QImage _bar(double first, double last, int height, int width, ThumbState state) {
    ConsoleScrollbar bar(nullptr, {}, &palette(), width);
    bar.resize(width, height);
    // Set before the events, because the press position below is worked out from the same
    // fractions.
    bar.set(first, last);
    // A pressed bar gets the enter event as well, as it would from a real pointer. sendEvent
    // delivers at once, so no event loop is needed before the grab.
    if (state != ThumbState::normal) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&bar, &enter);
    }
    if (state == ThumbState::pressed) {
        // thumb_box measures from the start of the track, so that offset is added; the extra 3
        // pixels put the press inside the thumb rather than on its edge.
        const double y = bar.track_start() + (thumb_box(first, last, bar.track_length()).top + 3);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, y), QPointF(4, y), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
    }
    return bar.grab().toImage();
}

QImage _scrollbars() {
    const QuellonPalette& p = palette();
    std::vector<QImage> bars;
    // The same middle position in all three pointer states, followed by a thumb at the start, one
    // at the end and a range that covers everything.
    for (ThumbState state : {ThumbState::normal, ThumbState::hover, ThumbState::pressed})
        bars.push_back(_bar(0.3, 0.5, 200, SCROLLBAR_WIDTH, state));
    bars.push_back(_bar(0.0, 0.1, 200, SCROLLBAR_WIDTH, ThumbState::normal));
    bars.push_back(_bar(0.9, 1.0, 200, LIST_BAR_WIDTH, ThumbState::normal));
    bars.push_back(_bar(0.0, 1.0, 200, LIST_BAR_WIDTH, ThumbState::normal));

    QWidget holder;
    holder.setStyleSheet(QString("background: %1;").arg(QString::fromStdString(p.BAY)));
    // The layout belongs to holder, which lives on the stack and outlasts the grab.
    auto* layout = new QVBoxLayout(&holder);
    const ScrollingList list = scrolling_listbox(&holder, &p);
    list.list->setStyleSheet(QString("QListWidget { background: %1; color: %2; border: 1px solid %3; }"
                                     "QListWidget::item:selected { background: %4; color: %2; }")
                                 .arg(QString::fromStdString(p.BAY), QString::fromStdString(p.IVORY),
                                      QString::fromStdString(p.BEZEL), QString::fromStdString(p.CONTROL)));
    // Pads the number to three digits: "ENGINE 001" to "ENGINE 100".
    for (int row = 1; row <= 100; ++row) list.list->addItem(QString("ENGINE %1").arg(row, 3, 10, QChar('0')));
    layout->addWidget(list.holder);
    holder.resize(260, 200);
    holder.show();
    // Rows count from 0, so this selects "ENGINE 013". Selecting can scroll the list by itself, so
    // the explicit scroll comes afterwards and puts "ENGINE 011" at the top, with the selection
    // two rows below.
    list.list->setCurrentRow(12);
    list.list->scrollToItem(list.list->item(10), QAbstractItemView::PositionAtTop);
    // Lets pending layout and scroll work finish before the picture is taken.
    QApplication::processEvents();
    bars.push_back(holder.grab().toImage());
    return _beside(bars, p.BAY);
}

// Shows a whole-number stepper, one with a decimal that has been shifted, and a disabled one. Each
// is grabbed after its last change, since the image does not follow the widget.
QImage _steppers() {
    const QuellonPalette& p = palette();
    std::vector<QImage> images;
    Stepper depth(nullptr, 1, 40, 1, 0, 6, &p);
    depth.set_text("12");
    images.push_back(_grab(depth));
    Stepper seconds(nullptr, 0.5, 60, 0.5, 1, 6, &p);
    seconds.set_text("2.5");
    seconds.shift(1);
    images.push_back(_grab(seconds));
    Stepper disabled(nullptr, 1, 40, 1, 0, 6, &p);
    disabled.set_text("7");
    disabled.set_state(KeyState::disabled);
    images.push_back(_grab(disabled));
    return _beside(images, p.PANEL_DARK);
}

// Handles pending events so that the dialog is laid out, and copies its picture before answering
// it with the empty value, so no user is needed.
QImage _dialog(const char* title, const std::string& message, const char* kind, const char* keys) {
    ConsoleDialog dialog(nullptr, title, message, kind, keys);
    QApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    dialog.answer(std::monostate{});
    return image;
}

QImage _dialogs() {
    const QuellonPalette& p = palette();
    console_dialog::Changes changes;
    changes.palette = &p;
    changes.title_font = DialogFont{"MicrogrammaDMedExt", 11, true};
    // The dialogs are not handed a palette or font themselves; these settings are shared, so they
    // must be in place before the first dialog is built.
    console_dialog::configure(changes);
    const QImage info = _dialog("GAME SAVED", "THE GAME WAS SAVED TO\ngames/2024-03-01 TREVA96.pgn", "info", "ok");
    const QImage warning =
        _dialog("ENGINE", "VANTROSK DID NOT ANSWER IN TIME. THE STANDARD ENGINE TREVA96 PLAYS INSTEAD.", "warning",
                "retrycancel");
    const QImage error =
        _dialog("LOAD GAME", "THE FILE COULD NOT BE READ.\n\nline 14: unexpected token \"1-0-1\"", "error", "ok");
    const QImage question = _dialog("NEW GAME",
                                    "THE GAME IN PROGRESS IS NOT SAVED. SAVE IT BEFORE STARTING A NEW GAME? "
                                    "A LONGER QUESTION WRAPS AT THE BOX'S WIDTH LIKE THIS ONE.",
                                    "question", "yesnocancel");
    // Clears the shared palette pointer and sets a fixed font so that later dialogs do not keep
    // the gallery's look. These are constants, not values saved beforehand, so any earlier
    // configuration is not brought back.
    changes.palette = nullptr;
    changes.title_font = DialogFont{"Lucida Console", 12, true};
    console_dialog::configure(changes);
    return _beside({info, warning, error, question}, p.BACKGROUND);
}

}  // namespace

// The scheme only names the files; the colours come from palette() as it stands at the call.
// Braced entries are evaluated in order, so the dialog settings are reset before the scrollbars
// are drawn.
std::vector<NamedPicture> control_pictures(std::string_view scheme) {
    const std::string name(scheme);
    return {{"dialogs_" + name + ".png", _dialogs()},
            {"scrollbar_" + name + ".png", _scrollbars()},
            {"stepper_" + name + ".png", _steppers()}};
}

}  // namespace kx::gallery
