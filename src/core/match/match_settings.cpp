#include "core/match/match_settings.h"

#include <cstdio>

namespace kx {

std::string shortest_number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string shortest = text;
    shortest.erase(shortest.find_last_not_of('0') + 1);
    if (shortest.back() == '.') shortest.pop_back();
    return shortest == "-0" ? "0" : shortest;
}

std::string describe_settings(const MatchSettings& settings) {
    if (settings.depth) return "fixed depth " + std::to_string(*settings.depth);
    if (settings.movetime_ms) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f s per move", *settings.movetime_ms / 1000.0);
        return text;
    }
    if (settings.clock) {
        const TimeControlSpec& clock = *settings.clock;
        std::string text = std::to_string(clock.moves) + " moves in " + shortest_number(clock.minutes) + " min";
        if (clock.extra_moves != 0 || clock.extra_minutes != 0)
            text += ", then " + std::to_string(clock.extra_moves) + " in " + shortest_number(clock.extra_minutes);
        // The console's clocks have no increment; a clock from the command line may.
        if (clock.increment_s > 0) text += ", " + shortest_number(clock.increment_s) + " s added per move";
        return text;
    }
    return "engine defaults";
}

}  // namespace kx
