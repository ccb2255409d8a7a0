#include "ui/styled_option_menu.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include "render/qt_text.h"
#include "render/console_fonts.h"
#include "render/palette.h"

namespace kx {

namespace {

constexpr double KEY_POINTS = 9.0;  // every menu key of the console
constexpr double MENU_POINTS = 9.0;
constexpr int PAD_X = 8;
constexpr int PAD_Y = 3;
// The raised bar at the key's right that marks it as a drop-down.
constexpr int INDICATOR_WIDTH = 10;
constexpr int INDICATOR_HEIGHT = 4;
constexpr int INDICATOR_ROOM = INDICATOR_WIDTH + 2 * PAD_X;

QString _menu_key_style(const QuellonPalette& p) {
    return QString(
               "QToolButton { background: %1; color: %2; border: 1px inset %3; padding: %4px %5px %4px %6px; }"
               "QToolButton:hover, QToolButton:open { background: %7; color: %2; }"
               "QToolButton:pressed { border-style: inset; }"
               "QToolButton::menu-indicator { image: none; width: 0px; }")
        .arg(qstring(p.BEZEL), qstring(p.IVORY), qstring(shade(p.BEZEL, 0.6)))
        .arg(PAD_Y)
        .arg(INDICATOR_ROOM)
        .arg(PAD_X)
        .arg(qstring(p.CONTROL_ACTIVE));
}

// An entry of a menu in columns: a flat key that looks like a menu line.
QString _entry_style(const QuellonPalette& p) {
    return QString(
               "QToolButton { background: transparent; color: %1; border: none; padding: 3px 14px; text-align: left; }"
               "QToolButton:hover, QToolButton:focus { background: %2; color: %1; }")
        .arg(qstring(p.IVORY), qstring(p.OCHRE));
}

QString _menu_style(const QuellonPalette& p) {
    return QString(
               "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 0px; }"
               "QMenu::item { background: transparent; color: %2; padding: 3px 14px; }"
               "QMenu::item:selected { background: %4; color: %2; }")
        .arg(qstring(p.PANEL), qstring(p.IVORY), qstring(shade(p.PANEL, 0.6)), qstring(p.OCHRE));
}

}  // namespace

StyledOptionMenu::StyledOptionMenu(QWidget* parent, std::vector<std::string> choices, std::string value,
                                   const QuellonPalette* palette)
    : QToolButton(parent), choices_(std::move(choices)), value_(std::move(value)) {
    const QuellonPalette& p = palette ? *palette : kx::palette();
    indicator_colour_ = p.IVORY;
    setFont(console_font("MicrogrammaDMedExt", KEY_POINTS));
    setStyleSheet(_menu_key_style(p));
    setCursor(Qt::PointingHandCursor);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(qstring(value_));

    menu_ = new QMenu(this);
    menu_->setFont(console_font("Lucida Console", MENU_POINTS));
    menu_->setStyleSheet(_menu_style(p));
    entry_style_ = _entry_style(p);
    for (const std::string& choice : choices_) {
        QAction* action = menu_->addAction(qstring(choice));
        connect(action, &QAction::triggered, this, [this, choice] { choose(choice); });
    }
    setMenu(menu_);
}

void StyledOptionMenu::set_value(std::string value) {
    if (value == value_) return;
    value_ = std::move(value);
    setText(qstring(value_));
    Q_EMIT changed(text());
}

void StyledOptionMenu::set_entry_action(std::string_view entry, EntryAction action) {
    actions_.insert_or_assign(std::string(entry), std::move(action));
}

void StyledOptionMenu::choose(const std::string& entry) {
    const auto found = actions_.find(entry);
    if (found == actions_.end()) {
        set_value(entry);
        return;
    }
    if (std::optional<std::string> value = found->second()) set_value(std::move(*value));
}

void StyledOptionMenu::set_columns(std::size_t columns) {
    const QList<QAction*> entries = menu_->actions();
    if (columns <= 1 || entries.isEmpty()) return;
    const std::size_t share = (static_cast<std::size_t>(entries.size()) + columns - 1) / columns;
    // A menu breaks into columns only at the screen's height, so the entries become keys on a grid; the
    // actions stay, hidden, and the keys trigger them.
    auto* grid_widget = new QWidget(menu_);
    auto* grid = new QGridLayout(grid_widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* action = entries[i];
        auto* key = new QToolButton(grid_widget);
        key->setText(action->text());
        key->setFont(menu_->font());
        key->setStyleSheet(entry_style_);
        key->setToolButtonStyle(Qt::ToolButtonTextOnly);
        key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(key, &QToolButton::clicked, this, [this, action] {
            menu_->hide();
            action->trigger();
        });
        const auto place = static_cast<std::size_t>(i);
        grid->addWidget(key, static_cast<int>(place % share), static_cast<int>(place / share));
        action->setVisible(false);
    }
    auto* holder = new QWidgetAction(menu_);
    holder->setDefaultWidget(grid_widget);
    menu_->addAction(holder);
}

QAction* StyledOptionMenu::entry(std::string_view text) const {
    for (QAction* action : menu_->actions())
        if (action->text() == qstring(text)) return action;
    return nullptr;
}

void StyledOptionMenu::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    const QRect bar(width() - PAD_X - INDICATOR_WIDTH, (height() - INDICATOR_HEIGHT) / 2, INDICATOR_WIDTH,
                    INDICATOR_HEIGHT);
    painter.fillRect(bar, to_qcolor(indicator_colour_));
    painter.setPen(to_qcolor(shade(indicator_colour_, 0.55)));
    painter.drawLine(bar.bottomLeft(), bar.bottomRight());
    painter.drawLine(bar.topRight(), bar.bottomRight());
}

}  // namespace kx
