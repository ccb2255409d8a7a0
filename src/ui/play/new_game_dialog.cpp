#include "ui/play/new_game_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "core/base/text_helpers.h"
#include "core/game/quellon_levels.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/stepper.h"
#include "ui/styled_option_menu.h"
#include "ui/play/time_control_menu.h"

namespace kx {

namespace {

constexpr double ENGINE_LABEL_POINTS = 9.0;
constexpr double NOTE_POINTS = 8.0;
constexpr int CHOICE_GAP = 10;
constexpr double TIME_STEP_S = 1.0;

QHBoxLayout* _line(int gap) {
    auto* line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ConsoleForm::px(gap));
    return line;
}

std::vector<std::string> _level_names() {
    std::vector<std::string> names;
    for (const QuellonLevel& level : LEVELS) names.emplace_back(level.name);
    return names;
}

std::string _usable_without_clock(const std::string& mode) {
    return mode.empty() || mode == GAME_CLOCK ? std::string(FIXED_DEPTH) : mode;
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
        level_ = new StyledOptionMenu(panel(), _level_names(), setup_.control.level, &colours());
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
        connect(clock_, &StyledOptionMenu::changed, this, [this] { _follow_clock(); });
        _follow_clock();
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

    modes_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < NEW_GAME_CONTROL_CHOICES.size(); ++i) {
        const ControlChoice& choice = NEW_GAME_CONTROL_CHOICES[i];
        QRadioButton* button = choice_button(choice.caption);
        modes_->addButton(button, static_cast<int>(i));
        const std::string mode(choice.mode);
        connect(button, &QRadioButton::clicked, this, [this, mode] { _select_mode(mode); });
        rows()->addWidget(button, row + static_cast<int>(i), 0);
    }

    depth_ = new Stepper(panel(), MIN_DEPTH, MAX_DEPTH, 1, 0, STEPPER_FIELD_CHARS, &colours());
    depth_->setObjectName("depth");
    depth_->set_text(QString::fromStdString(stepper_text(setup_.control.depth)));
    rows()->addWidget(depth_, row++, 1, Qt::AlignLeft);

    time_ = new Stepper(panel(), NEW_GAME_MIN_SECONDS, NEW_GAME_MAX_SECONDS, TIME_STEP_S, 1, STEPPER_FIELD_CHARS,
                        &colours());
    time_->setObjectName("time_per_move");
    time_->set_text(QString::fromStdString(stepper_text(movetime_field_seconds(setup_.control.movetime_ms), 1)));
    QHBoxLayout* time_line = _line(6);
    time_line->addWidget(time_);
    time_line->addWidget(text_label("SEC", colours().IVORY, ENGINE_LABEL_POINTS, true));
    time_line->addStretch(1);
    rows()->addLayout(time_line, row++, 1);
    row++;  // USE GAME CLOCK stands alone

    last_depth_ = depth_->value();
    last_seconds_ = time_->value();
    connect(depth_, &Stepper::changed, this, [this] { _select_on_edit(depth_, last_depth_, FIXED_DEPTH); });
    connect(time_, &Stepper::changed, this, [this] { _select_on_edit(time_, last_seconds_, TIME_PER_MOVE); });

    remembered_ = dialog_remembered_control(setup_.control);
    _select_mode(setup_.control.mode);
}

QRadioButton* NewGameDialog::side_button(chess::Color side) const {
    return static_cast<QRadioButton*>(sides_->button(side));
}

QRadioButton* NewGameDialog::mode_button(std::string_view mode) const {
    if (!modes_) return nullptr;
    for (std::size_t i = 0; i < NEW_GAME_CONTROL_CHOICES.size(); ++i)
        if (NEW_GAME_CONTROL_CHOICES[i].mode == mode) return static_cast<QRadioButton*>(modes_->button(int(i)));
    return nullptr;
}

void NewGameDialog::_select_mode(const std::string& mode) {
    mode_ = mode_button(mode) ? mode : std::string(FIXED_DEPTH);
    mode_button(mode_)->setChecked(true);
}

// Only a real change of the number counts: not a value the field merely tidies, nor a half-typed one.
void NewGameDialog::_select_on_edit(Stepper* field, std::optional<double>& last, std::string_view mode) {
    const std::optional<double> value = field->value();
    if (!value || value == last) return;
    last = value;
    _select_mode(std::string(mode));
}

void NewGameDialog::_follow_clock() {
    const std::string& clock = clock_->value();
    follow_clock(mode_, remembered_, clock);
    _select_mode(mode_);
    const bool enabled = control_fields_enabled(clock) && !setup_.own_pace;
    for (std::string_view mode : {FIXED_DEPTH, TIME_PER_MOVE}) mode_button(mode)->setEnabled(enabled);
    depth_->set_state(key_state(enabled));
    time_->set_state(key_state(enabled));
}

void NewGameDialog::start_game() {
    if (is_finished()) return;
    NewGameChoice choice{chess::Color(std::max(0, sides_->checkedId())), setup_.control, clock_->value(),
                         clock_->custom()};
    if (setup_.quellon) {
        choice.control.level = level_->value();
    } else {
        EngineControl& control = choice.control;
        control.mode = mode_;
        control.mode_without_clock = _usable_without_clock(mode_ == GAME_CLOCK ? remembered_ : mode_);
        if (const std::optional<double> depth = depth_->value())
            control.depth = static_cast<int>(std::clamp<double>(std::trunc(*depth), MIN_DEPTH, MAX_DEPTH));
        if (const std::optional<double> seconds = time_->value())
            control.movetime_ms = movetime_from_field_seconds(*seconds);
        if (const auto error = clockless_game_clock_error(control.mode, choice.time_control)) {
            (void)show_error(std::string(NEW_GAME_TITLE), std::string(*error), this);
            return;
        }
    }
    choice_ = std::move(choice);
    finish(true);
}

std::optional<NewGameChoice> ask_new_game(QWidget* parent, const NewGameSetup& setup) {
    QPointer<NewGameDialog> dialog = new NewGameDialog(parent, setup);
    const bool accepted = dialog->wait();
    std::optional<NewGameChoice> choice = accepted && dialog ? dialog->choice() : std::nullopt;
    delete dialog.data();
    return choice;
}

}  // namespace kx
