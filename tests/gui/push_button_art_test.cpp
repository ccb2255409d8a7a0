/*
 * Checks the pictures that push keys are made of: wrapped captions, key faces, LEDs and the LED's
 * glow. The functions are called directly, without a widget, and judged by image size, by single
 * pixels or by comparing whole images. Key images go through a shared cache, so the test of its
 * limit empties it first.
 */
#include "render/push_button_art.h"

#include <gtest/gtest.h>

#include "render/led_layer.h"
#include "render/palette.h"

namespace kx {
namespace {

// A word joins the line while it still fits. With width 9, "BUY US A" takes 8 characters and
// adding " COFFEE" would make 15, so the line breaks there. Runs of spaces shrink to one.
TEST(PushButtonArt, WrapsCaptionsGreedily) {
    struct Case {
        const char* text;
        std::optional<int> width;
        int lines;
        const char* expected;
    };
    const Case cases[] = {
        {"ENGINE SETTINGS", 8, 2, "ENGINE\nSETTINGS"},
        {"BUY US A COFFEE", 9, 2, "BUY US A\nCOFFEE"},
        {"ALPHA BRAVO CHARLIE", 5, 2, "ALPHA\nBRAVO CHARLIE"},  // the last line takes the rest
        {"ALPHA BRAVO CHARLIE", 5, 1, "ALPHA BRAVO CHARLIE"},   // one line never breaks
        {"NEW  GAME", 20, 2, "NEW GAME"},
        {"TAKE\nBACK", std::nullopt, 2, "TAKE\nBACK"},  // without a width: unchanged
        {"", 8, 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_caption(c.text, c.width, c.lines), c.expected) << c.text;
}

// 8 points at 96 dots per inch: a point is 1/72 inch, which gives about 10.67 pixels.
constexpr double STANDARD_PX = 8.0 * 96.0 / 72.0;

// The mask drops the alpha byte, so only red, green and blue are compared.
bool _row_is(const QImage& image, int y, QRgb colour) {
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) return false;
    return true;
}

TEST(PushButtonArt, CaptionCellsAndBottomAlignment) {
    const QImage eight =
        caption_image({"NEW GAME"}, "#FFFFFF", "#312218", "Bahnschrift SemiCondensed", STANDARD_PX, 8, 1, true);
    EXPECT_EQ(eight.width(), 56);  // 7-pixel cells at 96 dots per inch

    // One line of text in a picture two lines high must sit in the lower half.
    const QImage two_rows =
        caption_image({"HINT"}, "#FFFFFF", "#312218", "Bahnschrift SemiCondensed", STANDARD_PX, 8, 2, true);
    ASSERT_EQ(two_rows.height(), 2 * eight.height());
    const QRgb background = to_qcolor("#312218").rgb();
    // Stops one row short of the middle, so the row just above the text line is not checked.
    for (int y = 0; y < two_rows.height() / 2 - 1; ++y) EXPECT_TRUE(_row_is(two_rows, y, background)) << y;
    bool ink_below = false;
    for (int y = two_rows.height() / 2; y < two_rows.height(); ++y) ink_below |= !_row_is(two_rows, y, background);
    EXPECT_TRUE(ink_below);
}

// Four 7-pixel cells give 28 pixels, far too few for twelve wide letters. The text must be centred
// and cut at both sides, so both edge columns carry ink of similar brightness on the black ground.
TEST(PushButtonArt, OverlongCaptionOverhangsEvenly) {
    const QImage image =
        caption_image({"WWWWWWWWWWWW"}, "#FFFFFF", "#000000", "Bahnschrift SemiCondensed", STANDARD_PX, 4, 1, false);
    EXPECT_EQ(image.width(), 28);
    // Ink reaches both edges alike.
    int left = 0, right = 0;
    for (int y = 0; y < image.height(); ++y) {
        left = std::max(left, qGray(image.pixel(0, y)));
        right = std::max(right, qGray(image.pixel(image.width() - 1, y)));
    }
    EXPECT_GT(left, 60);
    EXPECT_NEAR(left, right, 60);
}

TEST(PushButtonArt, KeyFacesAndLedsByState) {
    const QImage released = key_face_image("#312218", false, true);
    const QImage pressed = key_face_image("#312218", true, true);
    const QImage disabled = key_face_image("#312218", false, false);
    EXPECT_EQ(released.size(), QSize(46, 20));
    EXPECT_NE(released, pressed);
    EXPECT_NE(released, disabled);
    // The corner lies outside the rounded cap and must show the given background.
    EXPECT_EQ(QColor(released.pixel(0, 0)).name().toStdString(), "#312218");
    // Black plastic: the cap's middle is dark grey, never the background.
    const QColor cap(released.pixel(23, 8));
    EXPECT_LT(cap.value(), 110);

    const QImage lit = key_led_image("#181411", "#FF2A1A", true, true);
    const QImage unlit = key_led_image("#181411", "#FF2A1A", false, true);
    EXPECT_EQ(lit.size(), QSize(20, 20));
    EXPECT_GT(qRed(lit.pixel(10, 10)), 200);
    EXPECT_LT(qRed(unlit.pixel(10, 10)), 120);
    EXPECT_EQ(key_led_image("#181411", "#00FF00", false, true), unlit);  // unlit is dark red whatever the colour
}

TEST(LedLayer, TransparentSurroundingsAndGlow) {
    const QImage led = led_layer(7, "#FF2A1A", true, true, std::nullopt, 0.22);
    EXPECT_EQ(led.size(), QSize(7 + 2 * 8, 7 + 2 * 8));  // pad max(7, round(8.4)) = 8
    // The picture is 23 pixels wide, so pixel 11 is its centre: opaque there and fully transparent
    // in the corner.
    EXPECT_EQ(qAlpha(led.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(led.pixel(11, 11)), 255);
    const QImage strong = led_layer(7, "#FF2A1A", true, true, std::nullopt, 1.0);
    // The LED itself starts at row 8, so row 4 holds nothing but glow, and a higher strength must
    // make it more opaque.
    EXPECT_GT(qAlpha(strong.pixel(11, 4)), qAlpha(led.pixel(11, 4)));  // glow reaches further
    // A given pad replaces the computed one: 6 + 2 x 7 = 20.
    EXPECT_EQ(led_layer(6, "#FF2A1A", true, true, 7).size(), QSize(20, 20));
    // Red stays, green rises by 70 and blue by 50: 2A is 42 and becomes 112, or 70 in hex. In the
    // next case E0 would pass 255 and is held at FF.
    EXPECT_EQ(hot_centre("#FF2A1A"), "#FF704C");
    EXPECT_EQ(hot_centre("#F0E0E0"), "#F0FFFF");
}

TEST(PushButtonArt, CacheIsBounded) {
    clear_key_image_cache();
    // Each pass uses a new background and so a new cache entry, 20 more than fit. The buffer holds
    // exactly the hash sign, six digits and the terminator.
    for (int i = 0; i < static_cast<int>(KEY_IMAGE_CACHE_SIZE) + 20; ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", i);
        (void)key_led_image(colour, "#FF2A1A", true, true);
    }
    EXPECT_EQ(key_image_cache_size(), KEY_IMAGE_CACHE_SIZE);
}

}  // namespace
}  // namespace kx
