#pragma once
// What a "go" command asks for, and how much of the clock a search may use. Pure functions.

#include <cstdint>

#include "core/chess/types.h"

namespace kx::quellon {

struct SearchLimits {
    int depth = 0;               // 0: no depth limit
    std::int64_t movetime = 0;   // milliseconds, 0: none
    std::int64_t time[2] = {-1, -1};  // remaining clock per colour in milliseconds, -1: no clock
    std::int64_t increment[2] = {0, 0};
    int movestogo = 0;           // 0: the rest of the game
    std::uint64_t nodes = 0;     // 0: no node limit
    bool infinite = false;
    bool ponder = false;
    int perft = 0;               // > 0: count leaf nodes instead of searching

    [[nodiscard]] bool has_clock(chess::Color c) const { return time[c] >= 0; }
};

struct TimePlan {
    std::int64_t soft_ms = -1;  // no new iteration is started past about half of this; -1: none
    std::int64_t hard_ms = -1;  // the search stops here at the latest; -1: none
};

// The plan for the side to move. `overhead_ms` is kept back from the clock for the time the
// answer takes to reach the other side.
[[nodiscard]] TimePlan plan_time(const SearchLimits& limits, chess::Color us, int overhead_ms);

// Whether iterative deepening should start another iteration after `elapsed_ms`. `unstable`
// when the best move changed in the last iterations: then more of the budget is used.
[[nodiscard]] bool should_start_iteration(const TimePlan& plan, std::int64_t elapsed_ms, bool unstable);

}  // namespace kx::quellon
