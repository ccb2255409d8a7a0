#include "platform/title_bar.h"

#include <charconv>

namespace kx {

std::uint32_t colorref(std::string_view colour) {
    std::uint32_t rgb = 0;
    if (colour.size() != 7 || colour[0] != '#') return 0;
    const auto [end, error] = std::from_chars(colour.data() + 1, colour.data() + 7, rgb, 16);
    if (error != std::errc() || end != colour.data() + 7) return 0;
    const std::uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    return red | (green << 8) | (blue << 16);
}

}  // namespace kx
