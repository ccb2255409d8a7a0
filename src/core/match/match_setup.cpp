#include "core/match/match_setup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kx {

namespace {

std::optional<double> _number(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Whole numbers only: "6" and "6.0" read, "6.5" does not.
std::optional<int> _whole(std::string_view text) {
    const auto value = _number(text);
    if (!value || *value != std::floor(*value) || std::abs(*value) > 1e9) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::optional<MatchSetup> match_setup_from(const MatchSetupFields& fields) {
    MatchSetup setup;
    const auto games = _whole(fields.games);
    if (!games) return std::nullopt;
    setup.games = std::clamp(*games, 1, MAX_MATCH_GAMES);
    switch (fields.mode) {
        case MatchMode::fixed_depth: {
            const auto depth = _whole(fields.depth);
            if (!depth) return std::nullopt;
            setup.settings.depth = std::max(1, *depth);
            break;
        }
        case MatchMode::time_per_move: {
            const auto seconds = _number(fields.seconds_per_move);
            if (!seconds) return std::nullopt;
            setup.settings.movetime_ms = std::max(MIN_MOVETIME_MS, static_cast<int>(std::lround(std::min(*seconds, 1e6) * 1000)));
            break;
        }
        case MatchMode::game_clock: {
            const auto moves = _whole(fields.moves);
            const auto minutes = _number(fields.minutes);
            const auto extra_moves = _whole(fields.extra_moves);
            const auto extra_minutes = _number(fields.extra_minutes);
            if (!moves || !minutes || !extra_moves || !extra_minutes) return std::nullopt;
            TimeControlSpec clock;
            clock.moves = std::max(0, *moves);
            clock.minutes = std::max(MIN_CLOCK_MINUTES, *minutes);
            clock.extra_moves = std::max(0, *extra_moves);
            clock.extra_minutes = std::max(0.0, *extra_minutes);
            setup.settings.clock = clock;
            break;
        }
    }
    return setup;
}

}  // namespace kx
