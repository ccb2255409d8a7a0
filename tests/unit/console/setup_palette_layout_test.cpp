// Where the POSITION SETUP window goes and how big its keys are.

#include "core/console/setup_palette_layout.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(SetupPalette, StandsBesideTheBoardAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        std::optional<WindowGeometry> board;
        ScreenPoint expected;
    };
    const Extent palette{460, 700};
    const Extent screen{1920, 1080};
    const ScreenPoint corner{100, 50};
    const Case cases[] = {
        {"beside the board at its top", WindowGeometry{500, 500, 200, 120}, {708, 120}},
        {"no board on view", std::nullopt, {140, 80}},
        {"pushed back from the right edge", WindowGeometry{500, 500, 1200, 120}, {1452, 120}},
        {"pushed up from the bottom", WindowGeometry{500, 500, 200, 600}, {708, 320}},
        {"never above or left of the screen", WindowGeometry{500, 500, -900, -40}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(setup_palette_position(c.board, corner, palette, screen), c.expected) << c.name;
}

TEST(SetupPalette, IsCompactOnLowScreens) {
    EXPECT_FALSE(setup_palette_sizes(1080).compact);
    EXPECT_EQ(setup_palette_sizes(1080).piece_key, 50);
    EXPECT_FALSE(setup_palette_sizes(910).compact) << "910 - 110 is exactly 800";
    const SetupPaletteSizes low = setup_palette_sizes(909);
    EXPECT_TRUE(low.compact);
    EXPECT_EQ(low.piece_key, 40);
    EXPECT_EQ(low.section_gap, 4);
}

}  // namespace
}  // namespace kx
