#pragma once
// The condition a match game is played under, and how it reads in words. Pure; any thread.

#include <optional>
#include <string>

#include "core/game/time_control.h"

namespace kx {

// The console sets exactly one field; none set means the engines' own defaults. A clock uses the
// fields moves, minutes, extra_moves, extra_minutes and increment_s of the spec; per_move_s is not
// used by matches.
struct MatchSettings {
    std::optional<int> depth{};
    std::optional<int> movetime_ms{};
    std::optional<TimeControlSpec> clock{};
};

// 5.0 as "5", 2.5 as "2.5"; at most four decimals (a clock of 2 seconds is 0.0333 minutes).
[[nodiscard]] std::string shortest_number(double value);

// The condition in words, as the PGN tag MatchCondition and the summary give it: "fixed depth 6",
// "1.0 s per move", "40 moves in 5 min, then 20 in 2", "engine defaults".
[[nodiscard]] std::string describe_settings(const MatchSettings& settings);

}  // namespace kx
