#pragma once
// How the engine in use is asked to search for a side: exactly one of a fixed depth, a time per
// move, or its own pace, derived from the engine control, the game clock and the Quellon level.
//
// Pure functions; the user-interface thread calls them before it starts a search.

#include <cstdint>
#include <optional>
#include <variant>

#include "core/game/engine_control.h"
#include "core/game/game_clock.h"

namespace kx {

struct FixedDepth {
    int depth = DEFAULT_DEPTH;
    bool operator==(const FixedDepth&) const = default;
};
struct MoveTime {
    std::int64_t ms = DEFAULT_MOVETIME_MS;
    bool operator==(const MoveTime&) const = default;
};
// An emulated computer plays at the level and pace set on the machine itself.
struct OwnPace {
    bool operator==(const OwnPace&) const = default;
};

using SearchSettings = std::variant<FixedDepth, MoveTime, OwnPace>;

// Which kind of engine is in use.
struct EngineKind {
    bool quellon = false;   // the delivered engine with the level ladder
    bool own_pace = false;  // an emulated computer
};

// First match wins: an emulated computer plays at its own pace; Quellon searches to its level's
// depth without a clock and the clock's budget with one; any other engine follows its control,
// "GAME CLOCK" meaning the clock's budget (UNTIMED_BUDGET_MS when no clock runs).
[[nodiscard]] SearchSettings engine_search_settings(EngineKind engine, const EngineControl& control,
                                                    const GameClock& clock, chess::Color side);

// The budget that caps the human-like thinking delay of a finished search: its time per move, or,
// for a search without one, the clock's budget of the side to move while a clock is set.
[[nodiscard]] std::optional<std::int64_t> think_budget_ms(const SearchSettings& settings, const GameClock& clock,
                                                          chess::Color to_move);

}  // namespace kx
