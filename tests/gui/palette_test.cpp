/*
 * Checks colour arithmetic on hex strings and the switching of a palette between named schemes. A
 * scheme is written into the palette it is given, so the second test runs one palette through a
 * refused name, GRAPHITE and WALNUT in turn and compares it with a fresh one.
 */
#include "render/palette.h"

#include <gtest/gtest.h>

#include "core/console/console_options.h"

namespace kx {
namespace {

TEST(Palette, ShadeAndMix) {
    struct Case {
        std::string got, expected;
    };
    // Below 1, shade scales a channel: 107 x 0.86 = 92.02 -> 5C. Above 1 it moves towards white:
    // 128 + 127 x 0.5 = 191.5 -> BF. mix rounds: 117 + 45 x 0.28 = 129.6 -> 82.
    const Case cases[] = {
        {shade("#808080", 0.5), "#404040"},           {shade("#808080", 1.5), "#BFBFBF"},
        {shade("#808080", 1.0), "#808080"},           {shade("#6b4329", 0.86), "#5C3923"},  // truncated, upper case
        {shade("#000000", 3.0), "#FFFFFF"},                                                 // lightening stops at white
        {shade("#FFFFFF", 0.0), "#000000"},           {shade("not a colour", 0.5), "#000000"},
        {mix("#000000", "#FFFFFF", 0.5), "#808080"},  // 127.5 -> 128, the even neighbour
        {mix("#000000", "#030303", 0.5), "#020202"},  // 1.5 -> 2
        {mix("#000000", "#050505", 0.5), "#020202"},  // 2.5 -> 2
        {mix("#75797F", "#A27449", 0.28), "#827870"}, {mix("#123456", "#ABCDEF", 0.0), "#123456"},
        {mix("#123456", "#ABCDEF", 1.0), "#ABCDEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Palette, SchemesFollowTheOptionNamesAndRestoreWalnut) {
    // Must stop the test on a mismatch, because the loop uses one index for both tables.
    ASSERT_EQ(APPLICATION_THEMES.size(), SCHEME_NAMES.size());
    for (size_t i = 0; i < SCHEME_NAMES.size(); ++i) EXPECT_EQ(APPLICATION_THEMES[i].name, SCHEME_NAMES[i]);

    QuellonPalette colours;
    const QuellonPalette untouched;
    EXPECT_FALSE(apply_scheme(colours, "PINK"));
    EXPECT_EQ(colours.DECK, untouched.DECK);

    ASSERT_TRUE(apply_scheme(colours, "GRAPHITE"));
    EXPECT_EQ(colours.DECK, "#1B1C1D");
    EXPECT_EQ(colours.BRONZE_DARK, "#3D3F41");
    EXPECT_EQ(colours.DARK_TEXTURE_COLORS[3], "#707375");
    EXPECT_EQ(colours.MOVE_LED, "#FF2A1A");  // not a scheme role

    ASSERT_TRUE(apply_scheme(colours, "WALNUT"));
    EXPECT_EQ(colours.DECK, "#312218");
    EXPECT_EQ(colours.BOARD_DARK, "#A96F56");
    EXPECT_EQ(colours.DARK_TEXTURE_COLORS, untouched.DARK_TEXTURE_COLORS);
}

}  // namespace
}  // namespace kx
