#include "core/console/window_geometry.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr Extent SCREEN{1920, 1080};
constexpr Extent MINIMUM{900, 560};

struct GeometryCase {
    const char* name;
    const char* text;
    Extent virtual_desktop;
    std::optional<WindowGeometry> expected;
};

const GeometryCase GEOMETRY_CASES[] = {
    {"fits as saved", "1200x800+100+50", SCREEN, WindowGeometry{1200, 800, 100, 50}},
    {"off the left edge is centred", "1200x800-3000+50", SCREEN, WindowGeometry{1200, 800, 360, 140}},
    {"smaller than the minimum grows", "800x500+10+10", SCREEN, WindowGeometry{900, 560, 10, 10}},
    {"larger than the screen shrinks", "2500x1400+0+0", SCREEN, WindowGeometry{1920, 1080, 0, 0}},
    {"second monitor to the left keeps its place", "1200x800-3000+50", {3840, 1080}, WindowGeometry{1200, 800, -3000, 50}},
    {"title bar above the desktop is centred", "1200x800+10-5", SCREEN, WindowGeometry{1200, 800, 360, 140}},
    {"monitor above keeps its place", "1200x800+10-900", {1920, 2160}, WindowGeometry{1200, 800, 10, -900}},
    {"less than 100 pixels left on the right", "1200x800+1821+0", SCREEN, WindowGeometry{1200, 800, 360, 140}},
    {"exactly 100 pixels left on the right", "1200x800+1820+980", SCREEN, WindowGeometry{1200, 800, 1820, 980}},
    {"exactly 100 pixels left on the left", "1200x800-1100+0", SCREEN, WindowGeometry{1200, 800, -1100, 0}},
    {"size only", "1200x800", SCREEN, std::nullopt},
    {"position without a sign", "1200x800+10 10", SCREEN, std::nullopt},
    {"Tk style +- position", "1200x800+-10+0", SCREEN, std::nullopt},
    {"trailing text", "1200x800+10+10x", SCREEN, std::nullopt},
    {"empty", "", SCREEN, std::nullopt},
    {"number too large", "99999999999x800+0+0", SCREEN, std::nullopt},
};

TEST(GeometryOnScreen, Cases) {
    for (const auto& c : GEOMETRY_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry_on_screen(c.text, SCREEN, c.virtual_desktop, MINIMUM), c.expected);
    }
}

TEST(GeometryOnScreen, ScreenSmallerThanTheMinimumStaysAtTheOrigin) {
    EXPECT_EQ(geometry_on_screen("1000x700-5000+0", {800, 600}, {800, 600}, MINIMUM), (WindowGeometry{900, 600, 0, 0}));
}

TEST(GeometryText, RoundTrips) {
    for (const WindowGeometry& g : {WindowGeometry{1100, 680, 10, 20}, WindowGeometry{900, 560, -3000, -5}}) {
        EXPECT_EQ(geometry_on_screen(geometry_text(g), {4000, 4000}, {8000, 8000}, {1, 1}), g);
    }
}

}  // namespace
}  // namespace kx
