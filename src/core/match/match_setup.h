#pragma once
// What ENGINE MATCH SETUP reads from its fields: the game condition of the chosen mode and the
// number of games, within their bounds. Pure; any thread.

#include <optional>
#include <string_view>

#include "core/game/engine_control.h"
#include "core/match/match_settings.h"

namespace kx {

inline constexpr int MAX_MATCH_GAMES = 1000;
inline constexpr double MIN_CLOCK_MINUTES = 0.1;

enum class MatchMode { fixed_depth, time_per_move, game_clock };

// The texts of the dialog's fields, as typed.
struct MatchSetupFields {
    MatchMode mode = MatchMode::fixed_depth;
    std::string_view depth;
    std::string_view seconds_per_move;
    std::string_view moves;
    std::string_view minutes;
    std::string_view extra_moves;
    std::string_view extra_minutes;
    std::string_view games;
};

struct MatchSetup {
    MatchSettings settings;
    int games = 1;
};

// Nothing when a field the mode needs, or the games, cannot be read; values out of bounds are
// brought within them.
[[nodiscard]] std::optional<MatchSetup> match_setup_from(const MatchSetupFields& fields);

}  // namespace kx
