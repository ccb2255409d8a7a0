#pragma once
// CUSTOM GAME CLOCK: five number fields with minus and plus keys (moves, minutes, increment, then
// moves and minutes of the later periods), each with its hint, and OK and CANCEL. OK builds the
// custom control from what the fields hold; a field that cannot be read gives an error box and the
// dialog stays. It changes nothing itself: the caller keeps the control it answers.
//
// User-interface thread only; `ask_custom_time_control` waits in a nested event loop.

#include <array>
#include <optional>
#include <string_view>

#include "core/game/time_control.h"
#include "ui/console_form.h"

namespace kx {

class Stepper;

class CustomClockDialog : public ConsoleForm {
    Q_OBJECT
public:
    // Opens over `parent`'s window with the fields of `current`, or the defaults without one.
    CustomClockDialog(QWidget* parent, const std::optional<CustomTimeControl>& current);

    // OK: the control, or the error box when a field cannot be read.
    void confirm();

    // Set once OK was accepted.
    [[nodiscard]] const std::optional<CustomTimeControl>& control() const { return control_; }
    [[nodiscard]] Stepper* field(std::size_t index) const { return fields_.at(index); }

private:
    std::array<Stepper*, CUSTOM_CLOCK_FIELDS.size()> fields_{};
    std::optional<CustomTimeControl> control_;
};

// The label and spec made, or nothing when the dialog was cancelled or closed.
[[nodiscard]] std::optional<CustomTimeControl> ask_custom_time_control(QWidget* parent,
                                                                       const std::optional<CustomTimeControl>& current);

}  // namespace kx
