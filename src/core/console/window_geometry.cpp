#include "core/console/window_geometry.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/base/rounding.h"

namespace kx {

namespace {

// Digits at `pos` as a non-negative number; false when there are none or they overflow.
bool _read_digits(std::string_view text, size_t& pos, int& value) {
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == start) return false;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + pos, value);
    return error == std::errc() && end == text.data() + pos;
}

bool _read_signed(std::string_view text, size_t& pos, int& value) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    const bool negative = text[pos] == '-';
    ++pos;
    if (!_read_digits(text, pos, value)) return false;
    if (negative) value = -value;
    return true;
}

}  // namespace

std::optional<WindowGeometry> geometry_on_screen(std::string_view geometry, Extent screen, Extent virtual_desktop,
                                                 Extent minimum) {
    WindowGeometry parsed;
    size_t pos = 0;
    if (!_read_digits(geometry, pos, parsed.width)) return std::nullopt;
    if (pos >= geometry.size() || geometry[pos] != 'x') return std::nullopt;
    ++pos;
    if (!_read_digits(geometry, pos, parsed.height)) return std::nullopt;
    if (!_read_signed(geometry, pos, parsed.x) || !_read_signed(geometry, pos, parsed.y)) return std::nullopt;
    if (pos != geometry.size()) return std::nullopt;

    WindowGeometry result;
    result.width = std::max(minimum.width, std::min(parsed.width, screen.width));
    result.height = std::max(minimum.height, std::min(parsed.height, screen.height));
    const int64_t x = parsed.x;
    const int64_t y = parsed.y;
    const int64_t lowest_x = virtual_desktop.width > screen.width ? 100 - int64_t{virtual_desktop.width} : 100 - int64_t{result.width};
    const int64_t lowest_y = virtual_desktop.height > screen.height ? 100 - int64_t{virtual_desktop.height} : 0;
    const bool x_ok = x <= virtual_desktop.width - 100 && x >= lowest_x;
    const bool y_ok = y <= virtual_desktop.height - 100 && y >= lowest_y;
    if (x_ok && y_ok) {
        result.x = parsed.x;
        result.y = parsed.y;
    } else {
        result.x = std::max(0, floor_div(screen.width - result.width, 2));
        result.y = std::max(0, floor_div(screen.height - result.height, 2));
    }
    return result;
}

std::string geometry_text(const WindowGeometry& geometry) {
    const auto position = [](int value) { return (value < 0 ? "-" : "+") + std::to_string(value < 0 ? -int64_t{value} : value); };
    return std::to_string(geometry.width) + "x" + std::to_string(geometry.height) + position(geometry.x) + position(geometry.y);
}

}  // namespace kx
