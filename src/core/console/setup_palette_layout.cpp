#include "core/console/setup_palette_layout.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int BOARD_GAP = 8;
constexpr ScreenPoint WITHOUT_BOARD_OFFSET{40, 30};
constexpr int RIGHT_MARGIN = 8;
constexpr int BOTTOM_MARGIN = 60;

}  // namespace

SetupPaletteSizes setup_palette_sizes(int screen_height) {
    if (setup_palette_height_limit(screen_height) < SETUP_COMPACT_BELOW) return {true, 40, 2, 4};
    return {};
}

ScreenPoint setup_palette_position(const std::optional<WindowGeometry>& board, ScreenPoint window_corner,
                                   Extent palette, Extent screen) {
    ScreenPoint place = board ? ScreenPoint{board->x + board->width + BOARD_GAP, board->y}
                              : ScreenPoint{window_corner.x + WITHOUT_BOARD_OFFSET.x,
                                            window_corner.y + WITHOUT_BOARD_OFFSET.y};
    place.x = std::max(0, std::min(place.x, screen.width - palette.width - RIGHT_MARGIN));
    place.y = std::max(0, std::min(place.y, screen.height - palette.height - BOTTOM_MARGIN));
    return place;
}

}  // namespace kx
