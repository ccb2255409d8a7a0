#include "ui/games/play_from_here_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "core/base/text_helpers.h"
#include "core/game/quellon_levels.h"
#include "render/palette.h"
#include "ui/play/time_control_menu.h"
#include "ui/styled_option_menu.h"

namespace kx {

namespace {

constexpr double CONTROL_POINTS = 9.0;
constexpr int CHOICE_GAP = 10;

}  // namespace

PlayFromHereDialog::PlayFromHereDialog(QWidget* parent, PlayFromHereSetup setup)
    : ConsoleForm(parent, PLAY_FROM_HERE_TITLE, PLAY_FROM_HERE_HEADING), setup_(std::move(setup)) {
    int row = 0;
    add_row_title(row, "I PLAY AS");
    sides_ = new QButtonGroup(this);
    auto* sides = new QHBoxLayout();
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(px(CHOICE_GAP));
    for (const chess::Color side : {chess::WHITE, chess::BLACK}) {
        QRadioButton* button = choice_button(side == chess::WHITE ? "WHITE" : "BLACK");
        sides_->addButton(button, side);
        sides->addWidget(button);
    }
    sides->addStretch(1);
    sides_->button(setup_.user_side)->setChecked(true);
    rows()->addLayout(sides, row++, 1);

    if (setup_.quellon) {
        add_row_title(row, "LEVEL");
        level_ = new StyledOptionMenu(panel(), level_names(), setup_.level, &colours());
        level_->setObjectName("level");
        rows()->addWidget(level_, row++, 1, Qt::AlignLeft);
    } else {
        add_row_title(row, "ENGINE CONTROL");
        QLabel* control = text_label(ascii_upper(setup_.engine_control_text), colours().CYAN, CONTROL_POINTS, true);
        control->setObjectName("engine_control");
        rows()->addWidget(control, row++, 1);
    }

    add_row_title(row, "TIME");
    clock_ = new TimeControlMenu(panel(), setup_.time_control, setup_.custom, &colours());
    clock_->setObjectName("game_clock");
    rows()->addWidget(clock_, row++, 1, Qt::AlignLeft);

    add_key(
        "START FROM HERE", [this] { start(); }, true);
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void PlayFromHereDialog::start() {
    if (is_finished()) return;
    choice_ = PlayFromHereChoice{chess::Color(std::max(0, sides_->checkedId())),
                                 level_ ? level_->value() : setup_.level, clock_->value(), clock_->custom()};
    finish(true);
}

std::optional<PlayFromHereChoice> ask_play_from_here(QWidget* parent, const PlayFromHereSetup& setup) {
    return run_form<PlayFromHereDialog>([](const PlayFromHereDialog& dialog) { return dialog.choice(); }, parent,
                                        setup);
}

}  // namespace kx
