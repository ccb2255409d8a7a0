/*
 * Checks drawn display windows and fascia strips by reading single pixels, sizes and cache counts,
 * with no stored reference pictures. A window test asks inner_size for the glass area, fills an
 * image of that size with one colour and passes it to glass together with the panel colour. The
 * tint and the glass cache outlast a single call, so the glass tests set the tint, and the one
 * that counts entries empties the cache, before they draw.
 */
#include "render/display_frame.h"

#include <gtest/gtest.h>

#include "render/fascia_panel.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {
namespace {

TEST(DisplayFrame, GeometryByHeight) {
    struct Case {
        int height, bezel, radius, inset;
    };
    const Case cases[] = {
        {100, 4, 11, 6}, {50, 2, 6, 3},  // radius 5.5 goes to the even neighbour
        {300, 4, 14, 7}, {12, 2, 4, 3}, {160, 4, 14, 7},
    };
    for (const Case& c : cases) {
        const QSize size(200, c.height);
        EXPECT_EQ(bezel_for(size), c.bezel) << c.height;
        EXPECT_EQ(corner_radius_for(size), c.radius) << c.height;
        EXPECT_EQ(inset_for(size), c.inset) << c.height;
    }
    // The inset comes off both sides: at height 100 it is 6, so 340 by 100 leaves 328 by 88. A
    // size too small for that still gets a glass of 8 by 8.
    EXPECT_EQ(inner_size({340, 100}).size, QSize(328, 88));
    EXPECT_EQ(inner_size({10, 10}).size, QSize(8, 8));
}

TEST(DisplayFrame, WindowComposesContentBehindGlass) {
    set_tint(std::nullopt);
    const QSize size(340, 100);
    const GlassArea area = inner_size(size);
    const QImage content = colour_image(area.size, QColor("#20C040"));
    const QImage window = glass(size, content, "#6B4329");
    // The fixed pixel positions below lie inside the image only if it has the full size, so a
    // wrong size ends the test here.
    ASSERT_EQ(window.size(), size);
    EXPECT_EQ(window.format(), QImage::Format_RGB32);
    EXPECT_EQ(QColor(window.pixel(0, 0)).name().toStdString(), "#6b4329");  // the panel shows in the corner
    // Mid-glass, right of the shadows and below the reflection's reach: the content, barely touched.
    const QColor middle(window.pixel(300, 80));
    // 0xC0 is 192, so green may lie anywhere from 178 to 206, which leaves room for the shading of
    // the glass.
    EXPECT_NEAR(middle.green(), 0xC0, 14);
    EXPECT_LT(middle.red(), 0x40);
    // The top shadow darkens the glass's first rows.
    EXPECT_LT(QColor(window.pixel(300, area.inset + 1)).green(), middle.green() - 30);
    // The bezel's metal is lighter at the top than at the bottom.
    EXPECT_GT(qGray(window.pixel(170, 1)), qGray(window.pixel(170, 98)));

    // Content of another size is scaled to the glass.
    const QImage small = glass(size, colour_image({10, 10}, QColor("#20C040")), "#6B4329");
    EXPECT_NEAR(QColor(small.pixel(300, 80)).green(), middle.green(), 2);
    // A request below the minimum is drawn at 12 by 12, so the picture can be larger than the size
    // asked for.
    EXPECT_EQ(glass({5, 5}, content, "#6B4329").size(), QSize(12, 12));
}

TEST(DisplayFrame, CachedApartByPanelDepthAndTint) {
    // The counts below are exact, so pictures left by earlier drawing have to go first.
    clear_glass_cache();
    set_tint(std::nullopt);
    const QSize size(120, 50);
    const QImage pane = colour_image(inner_size(size).size, Qt::black);
    const QImage walnut = glass(size, pane, "#6B4329");
    EXPECT_EQ(glass_cache_size(), 1u);
    EXPECT_EQ(glass(size, pane, "#6B4329"), walnut);
    EXPECT_EQ(glass_cache_size(), 1u);
    // Each of these two calls differs from the first in one argument, the panel colour or the
    // depth, so the count goes from 1 to 3.
    EXPECT_NE(glass(size, pane, "#24496A"), walnut);
    EXPECT_NE(glass(size, pane, "#6B4329", 0.6), walnut);
    EXPECT_EQ(glass_cache_size(), 3u);
    set_tint("#477CA5");
    const QImage tinted = glass(size, pane, "#6B4329");
    // At height 50 the bezel is 2 pixels, so row 1 is still bezel and shows the tint, not the
    // black pane.
    EXPECT_NE(QColor(tinted.pixel(60, 1)), QColor(walnut.pixel(60, 1)));
    EXPECT_GT(QColor(tinted.pixel(60, 1)).blue(), QColor(walnut.pixel(60, 1)).blue());
    set_tint(std::nullopt);

    // Five more widths than the cache has places, each a picture of its own, so the count has to
    // stop at the limit.
    for (int w = 0; w < static_cast<int>(GLASS_CACHE_SIZE) + 5; ++w) (void)glass({40 + w, 20}, pane, "#000000");
    EXPECT_EQ(glass_cache_size(), GLASS_CACHE_SIZE);
}

TEST(FasciaPanel, StripRowsDeckEdgeAndGroove) {
    const QImage strip = render(100, 30, "#6B4329");
    ASSERT_EQ(strip.size(), QSize(100, 30));
    // Samples column 50, so an image passed in must be at least 51 pixels wide.
    const auto row_colour = [](const QImage& image, int y) { return to_hex(QColor(image.pixel(50, y))); };
    EXPECT_EQ(row_colour(strip, 0), shade("#6B4329", 1.32));
    EXPECT_EQ(row_colour(strip, 1), shade("#6B4329", 1.12));
    EXPECT_EQ(row_colour(strip, 27), shade("#6B4329", 0.78));
    EXPECT_EQ(row_colour(strip, 28), shade("#6B4329", 0.62));
    EXPECT_EQ(row_colour(strip, 29), shade("#6B4329", 0.45));
    EXPECT_EQ(render(3, 3, "#6B4329").size(), QSize(8, 8));

    const QImage deck = deck_strip(200, 14, "#312218", "#6B4329");
    EXPECT_EQ(row_colour(deck, 0), mix("#312218", "#6B4329", 0.75));
    EXPECT_EQ(row_colour(deck, 1), mix("#312218", "#6B4329", 0.35));
    EXPECT_EQ(row_colour(deck, 2), shade("#312218", 0.72));  // twelve fade rows ...
    EXPECT_EQ(row_colour(deck, 13), "#312218");              // ... ending at the deck itself
    EXPECT_EQ(deck_strip(2, 2, "#312218", "#6B4329").size(), QSize(8, 4));

    // The darker colour of the groove comes first in the pair, the lighter one second.
    EXPECT_EQ(groove_colours("#6B4329"), std::make_pair(shade("#6B4329", 0.86), shade("#6B4329", 1.08)));

    const QImage status = status_window({4, 4}, "#6B4329");
    EXPECT_EQ(status.size(), QSize(20, 12));
    const QImage window = status_window({280, 60}, "#6B4329");
    EXPECT_LT(qGray(window.pixel(200, 45)), 40);  // smoked glass
}

TEST(FasciaPanel, CacheKeepsSixteen) {
    for (int w = 0; w < 40; ++w) (void)render(100 + w, 20, "#6B4329");
    EXPECT_EQ(fascia_cache_size(), FASCIA_CACHE_SIZE);
}

}  // namespace
}  // namespace kx
