#pragma once
// Bringing a saved window geometry back onto the screens that exist now.

#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct Extent {
    int width = 0;
    int height = 0;
};

struct WindowGeometry {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// `geometry` is "WxH+X+Y" (each position with its sign). Nothing when the text is not of that
// form. The size is clamped between `minimum` and `screen`; a position that would leave less
// than 100 pixels of the window on the desktop (or the title bar above it) centres the window.
[[nodiscard]] std::optional<WindowGeometry> geometry_on_screen(std::string_view geometry, Extent screen,
                                                               Extent virtual_desktop, Extent minimum);

// "WxH+X+Y", negative positions as "-N".
[[nodiscard]] std::string geometry_text(const WindowGeometry& geometry);

}  // namespace kx
