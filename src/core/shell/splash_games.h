#pragma once
// The three famous games the splash board replays, as SAN from the initial position, in the order
// they are shown before the list starts again.

#include <string_view>
#include <vector>

namespace kx {

using SplashMoves = std::vector<std::string_view>;

[[nodiscard]] const SplashMoves& opera_game();
[[nodiscard]] const SplashMoves& immortal_game();
[[nodiscard]] const SplashMoves& evergreen_game();
// Opera, Immortal, Evergreen.
[[nodiscard]] const std::vector<SplashMoves>& splash_games();

}  // namespace kx
