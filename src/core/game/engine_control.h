#pragma once
// How the engine's search is limited when no game clock rules it, how that control follows the
// game clock, how it is described, and how it is saved under "ui"/"engine_control" and read back.
//
// Pure functions; the caller reads and writes the settings file (on the user-interface thread).

#include <optional>
#include <string>
#include <string_view>

#include "core/base/app_config.h"
#include "core/game/quellon_levels.h"
#include "core/game/time_control.h"

namespace kx {

inline constexpr std::string_view FIXED_DEPTH = "FIXED DEPTH";
inline constexpr std::string_view TIME_PER_MOVE = "TIME PER MOVE";
inline constexpr std::string_view GAME_CLOCK = "GAME CLOCK";

inline constexpr int MIN_DEPTH = 1;
inline constexpr int MAX_DEPTH = 30;
inline constexpr int DEFAULT_DEPTH = 6;
inline constexpr int MIN_MOVETIME_MS = 100;
inline constexpr int DEFAULT_MOVETIME_MS = 1000;

inline constexpr std::string_view ENGINE_FOLLOWS_CLOCK_STATUS = "ENGINE FOLLOWS THE GAME CLOCK";
inline constexpr std::string_view CLOCKLESS_GAME_CLOCK_ERROR =
    "Select a game clock when using GAME CLOCK engine control.";

struct EngineControl {
    std::string mode{FIXED_DEPTH};
    // The control that comes back when the clock is switched off; empty: none remembered.
    std::string mode_without_clock{FIXED_DEPTH};
    int depth = DEFAULT_DEPTH;
    int movetime_ms = DEFAULT_MOVETIME_MS;
    std::string level{DEFAULT_LEVEL};
};

struct EngineControlRestore {
    EngineControl control;
    // Set when a value could not be read as an integer; the steps before it stay applied.
    std::optional<std::string> error;
};

// Depth, time per move, mode and level, in that order. "GAME CLOCK" is not taken here: it comes
// back with the saved clock once the console stands.
// A clock's spec as saved, and read back: std::invalid_argument for a value out of range.
[[nodiscard]] Json time_control_spec_json(const TimeControlSpec& spec);
[[nodiscard]] TimeControlSpec time_control_spec_from(const Json& saved);

[[nodiscard]] EngineControlRestore restore_engine_control(const Json& ui, EngineControl control = {});

// The engine control follows the clock, in the controller and in the dialogs: a clock other than
// "No Clock" remembers a mode that is not "GAME CLOCK" in `remembered` and selects "GAME CLOCK";
// "No Clock" while "GAME CLOCK" is selected brings the remembered mode back ("FIXED DEPTH" when
// none is). True when the mode has just switched to "GAME CLOCK".
bool follow_clock(std::string& mode, std::string& remembered, std::string_view time_control);

// The controller's rule: Quellon plays to the clock by its level and does not switch.
bool engine_control_follows_clock(EngineControl& control, std::string_view time_control, bool quellon);

// What a dialog bound to the clock remembers when it opens.
[[nodiscard]] std::string dialog_remembered_control(const EngineControl& control);

// Depth and time-per-move fields are usable only without a clock.
[[nodiscard]] constexpr bool control_fields_enabled(std::string_view time_control) { return time_control == NO_CLOCK; }

// The refusal of a dialog that starts a game on "GAME CLOCK" without a clock; nothing when fine.
[[nodiscard]] std::optional<std::string_view> clockless_game_clock_error(std::string_view mode,
                                                                         std::string_view time_control);

// Seconds with at most one decimal and no trailing zero or point: 1000 ms "1", 1500 ms "1.5".
[[nodiscard]] std::string seconds_text(int ms);
// A time per move as a dialog field shows it: seconds rounded to one decimal.
[[nodiscard]] double movetime_field_seconds(int ms);
// A field's seconds as a time per move: whole milliseconds, at least MIN_MOVETIME_MS.
[[nodiscard]] int movetime_from_field_seconds(double seconds);

// The engine control in words: "Club level", "the computer's own level", "5 min / game",
// "1.5s per move", "fixed depth 6".
[[nodiscard]] std::string engine_control_text(const EngineControl& control, std::string_view time_control, bool quellon,
                                              bool own_pace);

// The object written whole to "ui"/"engine_control". The custom control's spec goes beside its
// label when it is the one in force, so it can come back at the next start.
[[nodiscard]] Json engine_control_json(const EngineControl& control, std::string_view time_control,
                                       const std::optional<CustomTimeControl>& custom);

// The saved game clock to bring back once the console stands.
struct SavedClock {
    // Put this label in force (without saving), after `custom` has become the custom control.
    std::optional<std::string> label;
    std::optional<CustomTimeControl> custom;
    // "saved clock "{label}" not restored: {why}" when the saved clock cannot come back.
    std::optional<std::string> log_line;
};

// Nothing to do when no clock is saved, it is "No Clock" or `in_force` already.
[[nodiscard]] SavedClock saved_game_clock(const Json& ui, std::string_view in_force);

}  // namespace kx
