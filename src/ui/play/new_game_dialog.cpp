#include "ui/play/new_game_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "core/base/text_helpers.h"
#include "core/game/quellon_levels.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/play/time_control_menu.h"
#include "ui/stepper.h"
#include "ui/styled_option_menu.h"

namespace kx {

namespace {

constexpr double ENGINE_LABEL_POINTS = 9.0;
constexpr double NOTE_POINTS = 8.0;
constexpr int CHOICE_GAP = 10;

QHBoxLayout* _line(int gap) {
    auto* line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ConsoleForm::px(gap));
    return line;
}

}  // namespace

NewGameDialog::NewGameDialog(QWidget* parent, NewGameSetup setup)
    : ConsoleForm(parent, NEW_GAME_TITLE, NEW_GAME_TITLE), setup_(std::move(setup)) {
    int row = 0;
    add_row_title(row, "I PLAY AS");
    sides_ = new QButtonGroup(this);
    QHBoxLayout* sides = _line(CHOICE_GAP);
    for (const chess::Color side : {chess::WHITE, chess::BLACK}) {
        QRadioButton* button = choice_button(side == chess::WHITE ? "WHITE" : "BLACK");
        sides_->addButton(button, side);
        sides->addWidget(button);
    }
    sides->addStretch(1);
    side_button(setup_.human_side)->setChecked(true);
    rows()->addLayout(sides, row++, 1);

    if (setup_.quellon) {
        add_row_title(row, "LEVEL");
        level_ = new StyledOptionMenu(panel(), level_names(), setup_.control.level, &colours());
        level_->setObjectName("level");
        rows()->addWidget(level_, row++, 1, Qt::AlignLeft);
    } else {
        _build_control_rows(row);
    }

    add_row_title(row, "GAME CLOCK");
    clock_ = new TimeControlMenu(panel(), setup_.time_control, setup_.custom, &colours());
    clock_->setObjectName("game_clock");
    rows()->addWidget(clock_, row++, 1, Qt::AlignLeft);

    if (!setup_.quellon) {
        if (setup_.own_pace) {
            QLabel* note = text_label(OWN_PACE_NOTE, colours().CYAN, NOTE_POINTS);
            note->setObjectName("note");
            notes()->addWidget(note);
        }
        control_->follow_clock_menu(clock_, !setup_.own_pace);
    }

    add_key(
        START_GAME_KEY, [this] { start_game(); }, true);
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void NewGameDialog::_build_control_rows(int& row) {
    add_row_title(row, "ENGINE");
    QLabel* label = text_label(ascii_upper(setup_.engine_label), colours().CYAN, ENGINE_LABEL_POINTS, true);
    label->setObjectName("engine_label");
    rows()->addWidget(label, row++, 1);
    control_ = new EngineControlRows(panel(), rows(), row, colours(),
                                     {NEW_GAME_CONTROL_CHOICES, STEPPER_FIELD_CHARS, true}, setup_.control);
}

QRadioButton* NewGameDialog::side_button(chess::Color side) const {
    return static_cast<QRadioButton*>(sides_->button(side));
}

const std::string& NewGameDialog::mode() const {
    static const std::string none;
    return control_ ? control_->mode() : none;
}

QRadioButton* NewGameDialog::mode_button(std::string_view mode) const {
    return control_ ? control_->mode_button(mode) : nullptr;
}

void NewGameDialog::start_game() {
    if (is_finished()) return;
    NewGameChoice choice{chess::Color(std::max(0, sides_->checkedId())), setup_.control, clock_->value(),
                         clock_->custom()};
    if (setup_.quellon) {
        choice.control.level = level_->value();
    } else {
        const EngineControl& control = choice.control = control_->read_for_game(choice.control);
        if (const auto error = clockless_game_clock_error(control.mode, choice.time_control)) {
            (void)show_error(std::string(NEW_GAME_TITLE), std::string(*error), this);
            return;
        }
    }
    choice_ = std::move(choice);
    finish(true);
}

std::optional<NewGameChoice> ask_new_game(QWidget* parent, const NewGameSetup& setup) {
    return run_form<NewGameDialog>([](const NewGameDialog& dialog) { return dialog.choice(); }, parent, setup);
}

}  // namespace kx
