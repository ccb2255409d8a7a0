#pragma once
// The console's displays behind smoked glass: a thin metal bezel with rounded corners, a dark recess,
// the glass with a shadow along its top and left edges, a polished edge and a soft diagonal
// reflection. `glass` composes any content image (clock digits, LCD, a plain pane) into such a window.
//
// The costly parts (bezel, glass mask, effects) are drawn at four times the size, reduced, and cached
// per (size, panel colour, depth, tint), least recently used out beyond 32 entries; a redraw then costs
// one pass over the pixels. User-interface thread only: the cache and the tint are unguarded.

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

inline constexpr std::string_view BEZEL_TOP = "#75797F";
inline constexpr std::string_view BEZEL_BOTTOM = "#212327";
inline constexpr std::string_view BEZEL_OUTLINE = "#0C0D0F";
inline constexpr std::string_view RECESS_WALL = "#050607";
inline constexpr int GLASS_SUPERSAMPLE = 4;
inline constexpr size_t GLASS_CACHE_SIZE = 32;
inline constexpr QSize MIN_GLASS_WINDOW{12, 12};

// The scheme's accent blended into the bezel metal (the console sets the scheme's BRONZE at every
// build); nothing at start.
void set_tint(std::optional<std::string> colour);
[[nodiscard]] const std::optional<std::string>& tint();

struct GlassArea {
    QSize size;     // where content goes
    int inset = 0;  // its offset from the window's top-left corner, both ways
};

[[nodiscard]] int bezel_for(QSize size);
[[nodiscard]] int corner_radius_for(QSize size);
[[nodiscard]] int inset_for(QSize size);
[[nodiscard]] GlassArea inner_size(QSize size);

// The window of `size` (at least 12 x 12) on `panel`, with `content` behind the glass (scaled to the
// glass area with a Lanczos filter when its size differs). Depth below 1 flattens shadow and
// reflection. Opaque RGB32.
[[nodiscard]] QImage glass(QSize size, const QImage& content, std::string_view panel, double depth = 1.0);

[[nodiscard]] size_t glass_cache_size();
void clear_glass_cache();

}  // namespace kx
