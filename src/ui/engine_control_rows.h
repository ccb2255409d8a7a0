#pragma once
// The engine control of ordinary engines as rows of a console form: a choice of FIXED DEPTH with its
// stepper, of the time per move with its stepper, and of USE GAME CLOCK. Changing a number selects its
// row, but only a real change of the value: not one the field merely tidies, nor a half-typed one.
// NEW GAME and ENGINE SETTINGS show them, each with its own captions.
//
// Widgets of the user-interface thread, owned by the form's panel.

#include <QObject>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/game/engine_control.h"

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace kx {

class Stepper;
class StyledOptionMenu;
struct QuellonPalette;

inline constexpr double CONTROL_MIN_SECONDS = 0.1;
inline constexpr double CONTROL_MAX_SECONDS = 600.0;
inline constexpr double CONTROL_TIME_STEP_S = 1.0;

struct ControlChoice {
    std::string_view caption;
    std::string_view mode;
};
using ControlChoices = std::array<ControlChoice, 3>;  // depth, time per move, game clock

struct ControlRowsLook {
    ControlChoices choices;
    int time_field_chars = 0;
    bool seconds_label = false;  // "SEC" after the time field
};

class EngineControlRows : public QObject {
    Q_OBJECT
public:
    // Builds the rows into `grid` from `row` on, and moves `row` past them; `control` selects.
    EngineControlRows(QWidget* panel, QGridLayout* grid, int& row, const QuellonPalette& colours,
                      const ControlRowsLook& look, const EngineControl& control);

    [[nodiscard]] const std::string& mode() const { return mode_; }
    // Selects a known mode (FIXED DEPTH for any other).
    void select_mode(std::string_view mode);
    // Greys or lights the depth and time rows, their choices included.
    void set_fields_enabled(bool enabled);
    // `control` with the selected mode and the fields' values; a field without a number keeps its value.
    [[nodiscard]] EngineControl read(EngineControl control) const;
    // Binds the rows to a game clock menu, now and at every change: a clock selects USE GAME CLOCK and
    // greys the fields, "No Clock" brings back the control chosen before. `fields_usable` false keeps
    // the fields grey (an engine that plays at its own pace).
    void follow_clock_menu(const StyledOptionMenu* clock, bool fields_usable);
    // `read`, with the control to come back to without a clock (a dialog starting a game).
    [[nodiscard]] EngineControl read_for_game(EngineControl control) const;

    [[nodiscard]] QRadioButton* mode_button(std::string_view mode) const;
    [[nodiscard]] Stepper* depth_field() const { return depth_; }
    [[nodiscard]] Stepper* time_field() const { return time_; }

private:
    void _select_on_edit(Stepper* field, std::optional<double>& last, std::string_view mode);

    ControlChoices choices_;
    std::string mode_;
    std::string remembered_;  // the control USE GAME CLOCK stands in for
    QButtonGroup* modes_ = nullptr;
    Stepper* depth_ = nullptr;
    Stepper* time_ = nullptr;
    std::optional<double> last_depth_;
    std::optional<double> last_seconds_;
};

}  // namespace kx
