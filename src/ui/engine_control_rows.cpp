/*
 * Ties three radio choices to two steppers and one string, the selected mode. A click, a new
 * number in a stepper and a change of the game clock menu all end in select_mode, which sets the
 * string and checks its button together. Reading goes the other way: the mode comes from the
 * string and the numbers from the steppers, laid over the control the caller passes in. The
 * remembered control matters while a game clock is selected, when it says what to come back to.
 */
#include "ui/engine_control_rows.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "render/palette.h"
#include "ui/console_form.h"
#include "ui/console_inputs.h"
#include "ui/stepper.h"
#include "ui/styled_option_menu.h"

namespace kx {

namespace {

constexpr double SECONDS_POINTS = 9.0;
constexpr int SECONDS_GAP = 6;

}  // namespace

EngineControlRows::EngineControlRows(QWidget* panel, QGridLayout* grid, int& row, const QuellonPalette& colours,
                                     const ControlRowsLook& look, const EngineControl& control)
    : QObject(panel), choices_(look.choices), remembered_(dialog_remembered_control(control)) {
    // The button ids are the indices into choices_, which is how mode_button gets from a mode to
    // its button.
    modes_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        QRadioButton* button = console_choice_button(panel, colours, choices_[i].caption);
        modes_->addButton(button, static_cast<int>(i));
        const std::string mode(choices_[i].mode);
        // Qt emits clicked for the user's press but not for setChecked, so select_mode does not
        // call itself again through this connection.
        connect(button, &QRadioButton::clicked, this, [this, mode] { select_mode(mode); });
        // The choices take three rows counted from `row` while it still stands at the first; the
        // three increments below then move it past them.
        grid->addWidget(button, row + static_cast<int>(i), 0);
    }

    depth_ = new Stepper(panel, MIN_DEPTH, MAX_DEPTH, 1, 0, STEPPER_FIELD_CHARS, &colours);
    depth_->setObjectName("depth");
    depth_->set_text(QString::fromStdString(stepper_text(control.depth)));
    grid->addWidget(depth_, row++, 1, Qt::AlignLeft);

    time_ = new Stepper(panel, CONTROL_MIN_SECONDS, CONTROL_MAX_SECONDS, CONTROL_TIME_STEP_S, 1,
                        look.time_field_chars, &colours);
    time_->setObjectName("time_per_move");
    time_->set_text(QString::fromStdString(stepper_text(movetime_field_seconds(control.movetime_ms), 1)));
    auto* time_line = new QHBoxLayout();
    time_line->setContentsMargins(0, 0, 0, 0);
    time_line->setSpacing(ConsoleForm::px(SECONDS_GAP));
    time_line->addWidget(time_);
    if (look.seconds_label) time_line->addWidget(console_label(panel, "SEC", colours.IVORY, SECONDS_POINTS, true));
    time_line->addStretch(1);
    grid->addLayout(time_line, row++, 1);
    row++;  // the game clock's choice stands alone

    // The starting values are taken after the fields are filled and before the signals are
    // connected, so filling the form does not count as an edit that selects a row.
    last_depth_ = depth_->value();
    last_seconds_ = time_->value();
    connect(depth_, &Stepper::changed, this, [this] { _select_on_edit(depth_, last_depth_, FIXED_DEPTH); });
    connect(time_, &Stepper::changed, this, [this] { _select_on_edit(time_, last_seconds_, TIME_PER_MOVE); });
    select_mode(control.mode);
}

QRadioButton* EngineControlRows::mode_button(std::string_view mode) const {
    for (std::size_t i = 0; i < choices_.size(); ++i)
        if (choices_[i].mode == mode) return static_cast<QRadioButton*>(modes_->button(static_cast<int>(i)));
    return nullptr;
}

void EngineControlRows::select_mode(std::string_view mode) {
    // An unknown mode falls back to FIXED_DEPTH, whose button is then used without a test: the
    // choices must hold that mode.
    mode_ = mode_button(mode) ? std::string(mode) : std::string(FIXED_DEPTH);
    mode_button(mode_)->setChecked(true);
}

void EngineControlRows::follow_clock_menu(const StyledOptionMenu* clock, bool fields_usable) {
    const auto follow = [this, clock, fields_usable] {
        // Works on a copy, so that mode_ itself changes in select_mode alone, together with the
        // checked button.
        std::string mode = mode_;
        follow_clock(mode, remembered_, clock->value());
        select_mode(mode);
        set_fields_enabled(control_fields_enabled(clock->value()) && fields_usable);
    };
    connect(clock, &StyledOptionMenu::changed, this, follow);
    follow();
}

EngineControl EngineControlRows::read_for_game(EngineControl control) const {
    control = read(std::move(control));
    // With the clock selected and TIME_PER_MOVE remembered, the result is TIME_PER_MOVE; with
    // nothing remembered, or the clock itself, it is FIXED_DEPTH.
    const std::string& without_clock = control.mode == GAME_CLOCK ? remembered_ : control.mode;
    control.mode_without_clock = without_clock.empty() || without_clock == GAME_CLOCK ? std::string(FIXED_DEPTH)
                                                                                       : without_clock;
    return control;
}

void EngineControlRows::_select_on_edit(Stepper* field, std::optional<double>& last, std::string_view mode) {
    const std::optional<double> value = field->value();
    // A field without a number leaves `last` alone, so going from 12 to a blank field and back to
    // 12 selects nothing, while 13 does.
    if (!value || value == last) return;
    last = value;
    select_mode(mode);
}

void EngineControlRows::set_fields_enabled(bool enabled) {
    // The game clock's button is left out, so it keeps its state while the other two grey.
    for (std::string_view mode : {FIXED_DEPTH, TIME_PER_MOVE}) mode_button(mode)->setEnabled(enabled);
    depth_->set_state(key_state(enabled));
    time_->set_state(key_state(enabled));
}

EngineControl EngineControlRows::read(EngineControl control) const {
    control.mode = mode_;
    // The fraction is cut before the limits apply: 12.9 counts as 12.
    if (const std::optional<double> depth = depth_->value())
        control.depth = static_cast<int>(std::clamp<double>(std::trunc(*depth), MIN_DEPTH, MAX_DEPTH));
    if (const std::optional<double> seconds = time_->value())
        control.movetime_ms = movetime_from_field_seconds(*seconds);
    return control;
}

}  // namespace kx
