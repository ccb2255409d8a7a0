#include "core/shell/power_cards.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(PowerCards, CheckLinesAppearOneByOneAndTheClosingLinesWithinTheClosingTime) {
    const int splash[] = {220, 520, 820, 1120};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(splash_line_delay_ms(n), splash[n]);
    EXPECT_EQ(SPLASH_SEQUENCE.back(), "READY");
    ASSERT_EQ(CLOSING_SEQUENCE.size(), 3u);
    EXPECT_EQ(CLOSING_SEQUENCE[0], "CHESS ENGINE ...... STOPPED");
    EXPECT_EQ(CLOSING_SEQUENCE[1], "SETTINGS .......... KEPT");
    EXPECT_EQ(CLOSING_SEQUENCE[2], "GOODBYE");
    // All three are up before the card goes.
    EXPECT_LT(closing_line_delay_ms(2), CLOSING_SECONDS * 1000);
    EXPECT_EQ(closing_line_delay_ms(2), 750);
}

TEST(PowerCards, TheSplashLogoStandsAtTheFootButNeverOverThePrompt) {
    const struct {
        int prompt_centre, prompt_bottom, logo_w, logo_h, canvas_h;
        int x, y;
    } cases[] = {
        {200, 312, 300, 100, 700, 200, 676},  // room enough: canvas foot less 24
        {100, 312, 300, 100, 700, 174, 676},  // never further left than the text margin allows
        {200, 312, 300, 100, 300, 200, 436},  // a short canvas: below the prompt, cut by the canvas
    };
    for (const auto& c : cases) {
        const LogoAnchor anchor = splash_logo_anchor(c.prompt_centre, c.prompt_bottom, c.logo_w, c.logo_h, c.canvas_h);
        EXPECT_EQ(anchor.x, c.x);
        EXPECT_EQ(anchor.y, c.y);
    }
    const LogoAnchor closing = closing_logo_anchor(300, 600);
    EXPECT_EQ(closing.x, 174);
    EXPECT_EQ(closing.y, 576);
}

}  // namespace
}  // namespace kx
