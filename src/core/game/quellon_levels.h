#pragma once
// The Quellon engine's level ladder: each level is a fixed search depth with a calibrated rating
// and the window within which its move is shown.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text_helpers.h"

namespace kx {

struct QuellonLevel {
    std::string_view name;
    int depth;
    int elo;
    int think_min_ms;
    int think_max_ms;
};

inline constexpr std::array<QuellonLevel, 7> LEVELS{{
    {"Novice", 2, 1168, 3000, 4000},
    {"Beginner", 3, 1389, 3200, 4200},
    {"Club", 5, 1617, 3500, 4800},
    {"Expert", 6, 1859, 3800, 5200},
    {"Club Champion", 7, 1978, 4200, 5600},
    {"Master", 10, 2160, 4500, 6000},
    {"Grandmaster", 12, 2452, 5000, 6000},
}};

inline constexpr std::string_view DEFAULT_LEVEL = "Club";

[[nodiscard]] constexpr std::optional<QuellonLevel> find_level(std::string_view name) {
    for (const QuellonLevel& level : LEVELS)
        if (level.name == name) return level;
    return std::nullopt;
}

// The level names in ladder order, as the level menus list them.
[[nodiscard]] inline std::vector<std::string> level_names() {
    std::vector<std::string> names;
    for (const QuellonLevel& level : LEVELS) names.emplace_back(level.name);
    return names;
}

// The status line after a level change: "CLUB 1617 ELO".
[[nodiscard]] inline std::string level_status_text(const QuellonLevel& level) {
    return ascii_upper(level.name) + " " + std::to_string(level.elo) + " ELO";
}

}  // namespace kx
