#pragma once
// The picture of a `KeyCap`: a rectangular key whose raised cap in the console's colour carries a
// printed legend (and optionally an arrow), lighter under the pointer and sunk while pressed. Drawn at
// twice its size, reduced with a Lanczos filter, cached by everything that determines its pixels
// (least recently used out). User-interface thread only.

#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>

namespace kx {

inline constexpr int CAP_SUPERSAMPLE = 2;
inline constexpr size_t CAP_IMAGE_CACHE_SIZE = 256;

enum class CapState { normal, hover, pressed, disabled };
enum class CapArrow { none, left, right };

struct KeyCapLook {
    std::string text;
    std::filesystem::path font_file;  // the legend's font; an unreadable file gives Qt's default font
    std::string cap_colour;
    std::string legend_colour;
    std::string background;
    double scale = 1.0;
    CapArrow arrow = CapArrow::none;
};

// The key's width in final pixels for `height`: the legend's ink width, the arrow and its gap, and
// round(24 x scale) of margin, at least `minimum_width`.
[[nodiscard]] int key_cap_width(const KeyCapLook& look, int height, int minimum_width);
// The picture: (width + 6) x (height + front + 6) final pixels, front = max(2, round(2 x scale)).
[[nodiscard]] QImage key_cap_image(const KeyCapLook& look, int width, int height, CapState state);

}  // namespace kx
