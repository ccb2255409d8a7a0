#pragma once
// The time controls a game can be played under: the preset table, the one custom control, their
// labels and PGN TimeControl texts, and the custom dialog's fields and how they become a spec.
//
// Pure functions and constant tables; any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kx {

// A missing field is 0. Fields are finite and not negative (see is_valid_time_control_spec).
struct TimeControlSpec {
    double per_move_s = 0;     // the clock is set back to this after every move; never ends the game
    int moves = 0;             // moves of the first period; 0: the whole game
    double minutes = 0;        // time of the first period (or of the whole game)
    double increment_s = 0;    // added to a side's clock after each of its moves
    int extra_moves = 0;       // moves of every later period; 0: the rest of the game
    double extra_minutes = 0;  // added when a period ends; unused time carries over

    bool operator==(const TimeControlSpec&) const = default;
};

// No value: no clock.
using TimeControl = std::optional<TimeControlSpec>;

struct TimeControlPreset {
    std::string_view label;
    TimeControl spec;
};

inline constexpr std::string_view NO_CLOCK = "No Clock";
inline constexpr std::string_view CUSTOM_TIME_CONTROL_ENTRY = "CUSTOM...";

inline constexpr std::array<TimeControlPreset, 8> TIME_CONTROL_SPECS{{
    {NO_CLOCK, std::nullopt},
    {"15 SEC / MOVE", TimeControlSpec{.per_move_s = 15}},
    {"30 SEC / MOVE", TimeControlSpec{.per_move_s = 30}},
    {"3 MIN + 2 SEC", TimeControlSpec{.minutes = 3, .increment_s = 2}},
    {"5 MIN / GAME", TimeControlSpec{.minutes = 5}},
    {"15 MIN / GAME", TimeControlSpec{.minutes = 15}},
    {"30 MIN / GAME", TimeControlSpec{.minutes = 30}},
    {"40 MOVES / 120 MIN + 60 MIN", TimeControlSpec{.moves = 40, .minutes = 120, .extra_minutes = 60}},
}};

// The time-control menu: the presets, then the entry that opens the custom dialog.
inline constexpr std::array<std::string_view, TIME_CONTROL_SPECS.size() + 1> TIME_CONTROLS = [] {
    std::array<std::string_view, TIME_CONTROL_SPECS.size() + 1> labels{};
    for (std::size_t i = 0; i < TIME_CONTROL_SPECS.size(); ++i) labels[i] = TIME_CONTROL_SPECS[i].label;
    labels.back() = CUSTOM_TIME_CONTROL_ENTRY;
    return labels;
}();

// Labels that earlier versions saved, and the preset each means now.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 1> TIME_CONTROL_ALIASES{{
    {"40 MOVES / 120 MIN", "40 MOVES / 120 MIN + 60 MIN"},
}};

// The one custom control of a session, made by the custom dialog.
struct CustomTimeControl {
    std::string label;
    TimeControlSpec spec;
};

// Finite, not negative, and within the range a clock can count.
[[nodiscard]] bool is_valid_time_control_spec(const TimeControlSpec& spec);

// "No Clock", "15 SEC / MOVE", "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC" ...
[[nodiscard]] std::string describe_time_control(const TimeControl& spec);

// The PGN TimeControl value ("*15", "180+2", "40/7200:3600"); nothing without a clock.
[[nodiscard]] std::optional<std::string> pgn_time_control(const TimeControl& spec);

// The label and spec a label stands for: alias first, then a preset, then the custom control;
// anything else is ("No Clock", no clock).
[[nodiscard]] std::pair<std::string, TimeControl> time_control_spec_for(std::string_view label,
                                                                        const std::optional<CustomTimeControl>& custom);

// True for a preset label or an alias of one.
[[nodiscard]] bool is_preset_time_control(std::string_view label);

// Whole milliseconds the spec gives; half-way values go to the even neighbour.
[[nodiscard]] std::int64_t per_move_ms(const TimeControlSpec& spec);
[[nodiscard]] std::int64_t first_period_ms(const TimeControlSpec& spec);
[[nodiscard]] std::int64_t increment_ms(const TimeControlSpec& spec);
[[nodiscard]] std::int64_t extra_period_ms(const TimeControlSpec& spec);

// The custom dialog's number fields, in the order shown.
struct CustomClockField {
    std::string_view label;
    double default_value;
    double minimum;  // range of the minus and plus keys; a typed value may lie outside it
    double maximum;
    double step;
    int decimals;
    std::string_view hint;  // empty: none
};

inline constexpr std::array<CustomClockField, 5> CUSTOM_CLOCK_FIELDS{{
    {"MOVES", 40, 0, 200, 1, 0, "0 = the whole game"},
    {"IN MINUTES", 5.0, 0.5, 600.0, 0.5, 1, ""},
    {"INCREMENT (SEC / MOVE)", 0, 0, 120, 1, 0, "0 = none"},
    {"THEN MOVES", 20, 0, 200, 1, 0, "0 = the rest of the game"},
    {"IN MINUTES MORE", 2.0, 0.0, 600.0, 0.5, 1, "unused time carries over"},
}};

inline constexpr std::string_view CUSTOM_CLOCK_TITLE = "CUSTOM GAME CLOCK";
inline constexpr std::string_view CUSTOM_CLOCK_ERROR = "Enter whole moves and minutes.";

// The values the dialog opens with: the current custom spec's, else the defaults.
[[nodiscard]] std::array<double, 5> custom_clock_field_values(const std::optional<CustomTimeControl>& custom);

// The spec the dialog's OK builds from the field texts; nothing when a field cannot be read (a
// number for the minutes fields, a whole number for the moves fields), and the dialog then shows
// CUSTOM_CLOCK_ERROR.
[[nodiscard]] std::optional<TimeControlSpec> custom_time_control_from_fields(const std::array<std::string, 5>& texts);

}  // namespace kx
