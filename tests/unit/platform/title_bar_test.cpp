#include "platform/title_bar.h"

#include <gtest/gtest.h>

#include "platform/on_screen_keyboard.h"

namespace kx {
namespace {

TEST(TitleBar, ColourrefPutsRedLowestAndBlueInTheThirdByte) {
    const struct {
        const char* colour;
        std::uint32_t expected;
    } cases[] = {
        {"#181411", 0x00111418u}, {"#FF0000", 0x000000FFu}, {"#0000ff", 0x00FF0000u}, {"#A27449", 0x004974A2u},
        // Unreadable colours are black.
        {"181411", 0}, {"#18141", 0}, {"#1814111", 0}, {"#18141G", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(colorref(c.colour), c.expected) << c.colour;
}

#ifndef _WIN32
TEST(TitleBar, OffWindowsNothingIsAppliedAndThereIsNoOnScreenKeyboard) {
    EXPECT_FALSE(native_title_bars());
    const TitleBarFlags flags = apply_title_bar(0x1234, colorref("#181411"), colorref("#B39462"), 0);
    EXPECT_FALSE(flags.dark || flags.caption || flags.text || flags.border);
    EXPECT_FALSE(osk_available());
    EXPECT_FALSE(touch_screen());
    EXPECT_FALSE(osk_shown());
    EXPECT_FALSE(show_osk());
}
#endif

}  // namespace
}  // namespace kx
