#include "core/game/clock_text.h"

#include <algorithm>
#include <cstdio>

namespace kx {

std::string clock_text(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds) return "--:--";
    const std::int64_t seconds = std::max<std::int64_t>(0, *milliseconds) / 1000;
    const auto hours = static_cast<long long>(seconds / 3600);
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int rest = static_cast<int>(seconds % 60);
    char text[32];
    if (hours == 0)
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
    else
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", hours, minutes, rest);
    return text;
}

}  // namespace kx
