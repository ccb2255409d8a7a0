/*
 * Builds a themed list widget whose fixed size is worked out from its font, so that callers think
 * in lines and characters instead of pixels.
 */
#include "ui/computers/computer_list.h"

#include <QListWidget>

#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"

namespace kx {

namespace {

constexpr double LIST_POINTS = 9.0;
// The frame and the items' own margins, so that a line of `characters` is not cut short.
constexpr int LIST_PAD = 8;
constexpr int LIST_SPARE_CHARACTERS = 4;

}  // namespace

ScrollingList computer_list(QWidget* parent, const QuellonPalette& p, int lines, int characters) {
    ScrollingList made = scrolling_listbox(parent, &p);
    QListWidget* list = made.list;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With no horizontal scrollbar and no ellipsis, a line wider than the list is simply cut at
    // the edge, so `characters` must cover the longest line.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);
    list->setFont(console_font("Lucida Console", LIST_POINTS));
    list->setStyleSheet(QString("QListWidget { background: %1; color: %2; border: 1px inset %3; }"
                                "QListWidget::item:selected { background: %4; color: %1; }")
                            .arg(qstring(p.BEZEL), qstring(p.IVORY), qstring(shade(p.BEZEL, 0.6)), qstring(p.AMBER)));
    // Measured only after setFont, because the size must follow the list's own font. For 64
    // characters the width is 68 digit widths plus 8 pixels.
    const QFontMetrics metrics(list->font());
    list->setFixedSize(metrics.horizontalAdvance('0') * (characters + LIST_SPARE_CHARACTERS) + LIST_PAD,
                       metrics.lineSpacing() * lines + LIST_PAD);
    return made;
}

}  // namespace kx
