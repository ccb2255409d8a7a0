#pragma once
// The POSITION SETUP window's sizes and place: compact on low screens, beside the board at its top,
// and always on the screen.

#include <optional>

#include "core/console/window_geometry.h"

namespace kx {

// Screen height the window leaves free (taskbar, title bar); it is compact below COMPACT_BELOW of the rest.
inline constexpr int SETUP_SCREEN_RESERVE = 110;
inline constexpr int SETUP_COMPACT_BELOW = 800;
inline constexpr int SETUP_MIN_WIDTH = 440;
inline constexpr int SETUP_SCROLLBAR_EXTRA = 14;
inline constexpr int SETUP_PIECE_IMAGE = 48;

struct SetupPaletteSizes {
    bool compact = false;
    int piece_key = 50;    // a piece key's side
    int text_margin = 4;   // a key's text from its top and bottom edges
    int section_gap = 8;
};

[[nodiscard]] SetupPaletteSizes setup_palette_sizes(int screen_height);
// The tallest the window may be before its content scrolls.
[[nodiscard]] constexpr int setup_palette_height_limit(int screen_height) { return screen_height - SETUP_SCREEN_RESERVE; }

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// 8 pixels right of the board at its top, or the main window's corner plus (40, 30) without a board
// on view; then x at most screen width - width - 8, y at most screen height - height - 60, neither
// below 0.
[[nodiscard]] ScreenPoint setup_palette_position(const std::optional<WindowGeometry>& board, ScreenPoint window_corner,
                                                 Extent palette, Extent screen);

}  // namespace kx
