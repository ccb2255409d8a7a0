#include "engines/quellon/time_management.h"

#include <algorithm>

namespace kx::quellon {

namespace {

// A game is assumed to last this many more moves when the clock does not say.
constexpr int EXPECTED_MOVES_LEFT = 32;
// A single move never takes more than this share of the clock.
constexpr int MAX_SHARE_PERCENT = 40;

}  // namespace

TimePlan plan_time(const SearchLimits& limits, chess::Color us, int overhead_ms) {
    TimePlan plan;
    if (limits.movetime > 0) {
        // A fixed time per move is used in full: iterations go on until it is over.
        plan.hard_ms = limits.movetime;
        return plan;
    }
    if (!limits.has_clock(us) || limits.infinite) return plan;

    const std::int64_t left = std::max<std::int64_t>(0, limits.time[us] - overhead_ms);
    const std::int64_t increment = limits.increment[us];
    const int moves = limits.movestogo > 0 ? std::min(limits.movestogo, EXPECTED_MOVES_LEFT) : EXPECTED_MOVES_LEFT;
    // The last move before a time control may use what is left, less a margin.
    const std::int64_t cap = limits.movestogo == 1 ? left * 3 / 4 : left * MAX_SHARE_PERCENT / 100;
    const std::int64_t share = left / moves + increment * 3 / 4;
    plan.soft_ms = std::clamp<std::int64_t>(share, 1, std::max<std::int64_t>(1, cap));
    plan.hard_ms = std::clamp<std::int64_t>(share * 4, plan.soft_ms, std::max<std::int64_t>(1, cap));
    return plan;
}

bool should_start_iteration(const TimePlan& plan, std::int64_t elapsed_ms, bool unstable) {
    if (plan.soft_ms < 0) return true;
    const std::int64_t budget = unstable ? plan.soft_ms * 3 / 2 : plan.soft_ms;
    // The next iteration usually takes longer than all before it together.
    return elapsed_ms * 2 < budget;
}

}  // namespace kx::quellon
