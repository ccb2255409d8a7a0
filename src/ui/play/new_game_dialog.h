#pragma once
// NEW GAME: the user's colour, the engine's strength (the Quellon level, or for any other engine its
// control: a fixed depth, a time per move or the game clock) and the game clock, then START GAME or
// CANCEL. For engines other than Quellon the control follows the clock inside the dialog: a clock
// selects USE GAME CLOCK and greys the depth and time rows, "No Clock" brings the control back that
// was chosen before; changing a number selects its row. An emulated computer keeps both rows greyed.
//
// The dialog changes nothing itself: it answers what the controller is to put in force. START GAME
// with USE GAME CLOCK and no clock is refused with an error box and the dialog stays.
//
// User-interface thread only; `ask_new_game` waits in a nested event loop.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/chess/types.h"
#include "core/game/engine_control.h"
#include "core/game/time_control.h"
#include "ui/console_form.h"
#include "ui/engine_control_rows.h"

class QButtonGroup;
class QRadioButton;

namespace kx {

class Stepper;
class StyledOptionMenu;
class TimeControlMenu;

inline constexpr std::string_view NEW_GAME_TITLE = "NEW GAME";
inline constexpr std::string_view START_GAME_KEY = "START GAME";
inline constexpr std::string_view OWN_PACE_NOTE =
    "THE COMPUTER PLAYS AT ITS OWN LEVEL AND PACE: SET ITS LEVEL IN UCI OPTIONS.";

inline constexpr ControlChoices NEW_GAME_CONTROL_CHOICES{{
    {"FIXED DEPTH", FIXED_DEPTH},
    {"TIME / ENGINE MOVE", TIME_PER_MOVE},
    {"USE GAME CLOCK", GAME_CLOCK},
}};

// What the dialog opens with.
struct NewGameSetup {
    chess::Color human_side = chess::WHITE;
    std::string engine_label;  // shown in capitals
    bool quellon = false;      // a level menu instead of the engine control
    bool own_pace = false;     // an emulated computer
    EngineControl control;
    std::string time_control{NO_CLOCK};       // the label in force
    std::optional<CustomTimeControl> custom;  // the session's custom control
};

// What START GAME answers. The controller sets the play mode to "Human vs Engine", takes the control
// over (for Quellon: its level), puts `time_control` in force and starts the game for `human_side`.
struct NewGameChoice {
    chess::Color human_side = chess::WHITE;
    // For Quellon the setup's control with the level chosen; otherwise the mode chosen, the mode to
    // return to without a clock, the depth (1..30) and the time per move (at least 100 ms). A field
    // that holds no number keeps the setup's value.
    EngineControl control;
    std::string time_control;
    // The session's custom control: the setup's, or the one CUSTOM... made in this dialog.
    std::optional<CustomTimeControl> custom;
};

class NewGameDialog : public ConsoleForm {
    Q_OBJECT
public:
    NewGameDialog(QWidget* parent, NewGameSetup setup);

    // START GAME: the choice, or the error box when USE GAME CLOCK has no clock.
    void start_game();
    [[nodiscard]] const std::optional<NewGameChoice>& choice() const { return choice_; }

    // The engine control selected now; empty for Quellon.
    [[nodiscard]] const std::string& mode() const;
    [[nodiscard]] QRadioButton* side_button(chess::Color side) const;
    // Nothing for Quellon.
    [[nodiscard]] QRadioButton* mode_button(std::string_view mode) const;
    [[nodiscard]] Stepper* depth_field() const { return control_ ? control_->depth_field() : nullptr; }
    [[nodiscard]] Stepper* time_field() const { return control_ ? control_->time_field() : nullptr; }
    // Nothing for engines other than Quellon.
    [[nodiscard]] StyledOptionMenu* level_menu() const { return level_; }
    [[nodiscard]] TimeControlMenu* clock_menu() const { return clock_; }

private:
    void _build_control_rows(int& row);

    NewGameSetup setup_;
    QButtonGroup* sides_ = nullptr;
    EngineControlRows* control_ = nullptr;
    StyledOptionMenu* level_ = nullptr;
    TimeControlMenu* clock_ = nullptr;
    std::optional<NewGameChoice> choice_;
};

// The choice made, or nothing when the dialog was cancelled or closed.
[[nodiscard]] std::optional<NewGameChoice> ask_new_game(QWidget* parent, const NewGameSetup& setup);

}  // namespace kx
