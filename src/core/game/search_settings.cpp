/*
 * Reduces the engine kind, its control and the clock to one search instruction, and gives the time
 * budget that goes with such an instruction.
 */
#include "core/game/search_settings.h"

namespace kx {

SearchSettings engine_search_settings(EngineKind engine, const EngineControl& control, const GameClock& clock,
                                      chess::Color side) {
    if (engine.own_pace) return OwnPace{};
    if (engine.quellon) {
        // A set clock outranks the level: Club searches to depth 5 only without one.
        if (clock.has_clock()) return MoveTime{clock.engine_time_budget_ms(side)};
        // An unknown level name falls back to the default. The inner dereference relies on
        // DEFAULT_LEVEL being a name in LEVELS, so rename both together.
        const QuellonLevel level = find_level(control.level).value_or(*find_level(DEFAULT_LEVEL));
        return FixedDepth{level.depth};
    }
    if (control.mode == TIME_PER_MOVE) return MoveTime{control.movetime_ms};
    if (control.mode == GAME_CLOCK) return MoveTime{clock.engine_time_budget_ms(side)};
    return FixedDepth{control.depth};
}

std::optional<std::int64_t> think_budget_ms(const SearchSettings& settings, const GameClock& clock,
                                            chess::Color to_move) {
    if (const auto* move_time = std::get_if<MoveTime>(&settings)) return move_time->ms;
    if (clock.has_clock()) return clock.engine_time_budget_ms(to_move);
    return std::nullopt;
}

}  // namespace kx
