/*
 * Checks the LCD module from its font to its finished pixels: glyph lookup with its fallbacks,
 * palettes, the dot grid worked out from a pixel size, the drawn image and the image cache. The
 * geometry gives columns, rows and pitch for a size, and the layout gives the grid's origin and
 * pitch. The render tests use these to find where a cell or a dot lands in the image, so layout
 * and render must be given the same size, columns and rows. Drawn images stay in a cache shared by
 * all tests here, which is why the cache test empties it first and counts draws from a starting
 * value.
 */
#include "render/lcd_display.h"

#include <gtest/gtest.h>

#include <QColor>
#include <cmath>

#include "render/palette.h"

namespace kx {
namespace {

using lcd_display::Glyph;

// Rows written as in the font table: bit 4 the leftmost dot.
constexpr Glyph QUESTION{0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04};
constexpr Glyph SMALL_N{0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11};
constexpr Glyph SMALL_O{0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E};
constexpr Glyph SMALL_E{0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E};
constexpr Glyph SMALL_F{0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08};
constexpr Glyph CAPITAL_E{0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F};
constexpr Glyph CAPITAL_F{0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10};
constexpr Glyph DASH{0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
constexpr Glyph APOSTROPHE{0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00};
constexpr Glyph SMALL_I{0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E};
constexpr Glyph CAPITAL_A{0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11};
constexpr Glyph O_UMLAUT{0x0A, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E};
constexpr Glyph USER_DEFINED{0x00, 0x00, 0x0E, 0x0E, 0x0E, 0x00, 0x00};

TEST(LcdGlyphs, TheFontIsSortedCompleteAndFiveDotsWide) {
    // Printable ASCII from 0x20 to 0x7E is 95 characters, and 14 more follow. As the loop below
    // finds every one of the 95, exactly 14 entries are left for the others.
    ASSERT_EQ(lcd_display::GLYPHS.size(), 95u + 14u);
    for (char32_t c = 0x20; c < 0x7F; ++c)
        EXPECT_TRUE(std::any_of(lcd_display::GLYPHS.begin(), lcd_display::GLYPHS.end(), [c](const auto& entry) {
            return entry.character == c;
        })) << static_cast<int>(c);
    for (size_t i = 0; i < lcd_display::GLYPHS.size(); ++i) {
        if (i > 0) {
            // Strictly less, so a character entered twice fails as well as one out of order.
            EXPECT_LT(lcd_display::GLYPHS[i - 1].character, lcd_display::GLYPHS[i].character);
        }
        // A value below 0x20 uses only the low five bits, one for each dot of the width.
        for (auto row : lcd_display::GLYPHS[i].rows) EXPECT_LT(row, 0x20);
    }
}

// The cases go from characters with their own glyph, through plain forms and decompositions, to
// the question mark when nothing is left. The last check compares addresses: the fallback for n
// with tilde must hand out the very entry of n, not an equal copy, and must do so again when asked
// a second time.
TEST(LcdGlyphs, LookupAndFallbacks) {
    const struct {
        char32_t character;
        Glyph expected;
        const char* why;
    } cases[] = {
        {U'f', SMALL_F, "lower case keeps its own glyph"},
        {U'F', CAPITAL_F, "capital"},
        {U'?', QUESTION, "own glyph"},
        {U'\u00F6', O_UMLAUT, "one of the fourteen further glyphs"},
        {U'\u25AA', USER_DEFINED, "user-defined character"},
        {U'\u20AC', QUESTION, "euro: no glyph, no plain form, no decomposition"},
        {U'\u4E2D', QUESTION, "CJK"},
        {U'\U0001F600', QUESTION, "outside the basic plane"},
        {U'\u00F1', SMALL_N, "n with tilde decomposes"},
        {U'\u00E9', SMALL_E, "e with acute decomposes"},
        {U'\u0112', CAPITAL_E, "E with macron decomposes"},
        {U'\u00F8', SMALL_O, "o with stroke is plain o"},
        {U'\u203E', DASH, "overline of a seven-segment top bar"},
        {U'\u2014', DASH, "em dash"},
        {U'\u2019', APOSTROPHE, "right single quote"},
        {U'\u0131', SMALL_I, "dotless i"},
        {U'\u00C5', CAPITAL_A, "A with ring decomposes"},
        {U'\uFB01', SMALL_F, "fi ligature: first character of its compatibility form"},
        {U'\u0301', QUESTION, "a lone combining mark leaves nothing"},
        {U'\u0000', QUESTION, "NUL"},
    };
    for (const auto& c : cases) EXPECT_EQ(lcd_display::glyph_of(c.character), c.expected) << c.why;
    // Remembered answers stay the same.
    EXPECT_EQ(&lcd_display::glyph_of(U'\u00F1'), &lcd_display::glyph_of(U'n'));
}

TEST(LcdPalettes, SchemesAndUnknownNames) {
    const struct {
        const char* theme;
        const char* palette;
    } cases[] = {{"WALNUT", "AMBER"}, {"green", "GREEN"}, {"BLUE", "BLUE"}, {"Graphite", "BLUE"}, {"MAUVE", "AMBER"}};
    // Theme names match in either case, and an unknown theme falls back to AMBER. An unknown
    // palette name, checked next, falls back to UNLIT instead.
    for (const auto& c : cases) EXPECT_EQ(lcd_display::backlight_for_theme(c.theme), c.palette) << c.theme;
    EXPECT_EQ(lcd_display::lcd_palette("NEON").name, "UNLIT");
    // With no palette named the image is the same as for an unknown name, so both are drawn unlit.
    EXPECT_EQ(lcd_display::render({"A"}, 20, 3, {300, 80}, "NEON"), lcd_display::render({"A"}, 20, 3, {300, 80}));
}

// The expected numbers fit cells of 6 by 8 dots plus 2 dots over: 20 columns need 20 * 6 + 2 = 122
// dots and 3 rows need 3 * 8 + 2 = 26. For 600x150 the width alone would give 600 / 122 = 4.9,
// which the limit cuts to 3.4; that leaves room for 29 columns and 5 rows.
TEST(LcdGeometry, TheWidthSetsTheDotSize) {
    const struct {
        QSize size;
        // Without a value the pitch has no upper limit. At 800x60 this changes nothing, because
        // the height for three rows already holds it to 60 / 26, about 2.3.
        std::optional<double> max_pitch;
        int columns, rows;
        double pitch;
    } cases[] = {
        {{300, 80}, 3.4, 20, 3, 300.0 / 122},  {{800, 60}, 3.4, 57, 3, 60.0 / 26},
        {{600, 150}, 3.4, 29, 5, 3.4},         {{800, 60}, std::nullopt, 57, 3, 60.0 / 26},
        {{340, 140}, 3.4, 20, 6, 340.0 / 122}, {{50, 20}, 3.4, 20, 3, 1.0},  // too small: the pitch stays 1.0
    };
    for (const auto& c : cases) {
        const lcd_display::ModuleSize module = lcd_display::geometry(c.size, lcd_display::COLUMNS, c.max_pitch);
        EXPECT_EQ(module.columns, c.columns) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(module.rows, c.rows) << c.size.width() << "x" << c.size.height();
        EXPECT_NEAR(module.pitch, c.pitch, 1e-9) << c.size.width() << "x" << c.size.height();
    }
}

TEST(LcdGeometry, LayoutCentresTheGridAndOverflowsEquallyWhenTooSmall) {
    const lcd_display::Layout fits = lcd_display::layout({300, 80}, 20, 3);
    EXPECT_NEAR(fits.pitch, 300.0 / 122, 1e-9);
    // The grid is 20 * 6 = 120 dots wide and 3 * 8 = 24 high, and what is left of the image is
    // shared equally between opposite sides.
    EXPECT_NEAR(fits.x0, (300 - 120 * fits.pitch) / 2, 1e-9);
    EXPECT_NEAR(fits.y0, (80 - 24 * fits.pitch) / 2, 1e-9);

    // 60 / 122 would be under one pixel for a dot, so the pitch stays at 1.0 and the origin turns
    // negative: (60 - 120) / 2 = -30 and (20 - 24) / 2 = -2.
    const lcd_display::Layout tight = lcd_display::layout({60, 20}, 20, 3);
    EXPECT_EQ(tight.pitch, 1.0);
    EXPECT_EQ(tight.x0, -30.0);  // 120 dots in 60 pixels: 30 cut off on each side
    EXPECT_EQ(tight.y0, -2.0);
    // Drawing cells that lie partly or wholly outside must still give an image of the size asked
    // for.
    const QImage image = lcd_display::render({"ABCDEFGHIJKLMNOPQRST"}, 20, 3, {60, 20});
    EXPECT_EQ(image.size(), QSize(60, 20));
}

// The average brightness of the pixels of one character cell.
double _cell_brightness(const QImage& image, const lcd_display::Layout& at, int column, int row) {
    double sum = 0;
    int count = 0;
    // Cells follow each other every 6 dots across and 8 down, but only 5 by 7 are averaged, which
    // keeps the gaps between cells out. The cell must lie inside the image.
    const int x0 = static_cast<int>(std::lround(at.x0 + column * 6 * at.pitch));
    const int y0 = static_cast<int>(std::lround(at.y0 + row * 8 * at.pitch));
    for (int y = y0; y < y0 + static_cast<int>(7 * at.pitch); ++y)
        for (int x = x0; x < x0 + static_cast<int>(5 * at.pitch); ++x, ++count) sum += qGray(image.pixel(x, y));
    return sum / count;
}

TEST(LcdRender, DrawsOnlyWhatFitsAndBlankRowsKeepTheirGhostGrid) {
    const QSize size(300, 80);
    const lcd_display::Layout at = lcd_display::layout(size, 20, 3);
    const QImage three = lcd_display::render({"DEPTH 12", "SCORE +0.35", "Nf3 d5"}, 20, 3, size);
    // A fourth line has no row to go to and must leave no trace in the picture.
    EXPECT_EQ(lcd_display::render({"DEPTH 12", "SCORE +0.35", "Nf3 d5", "HIDDEN LINE"}, 20, 3, size), three);
    // Two rules in one comparison: text past column 20 is cut off, and rows not given look the
    // same as empty ones.
    EXPECT_EQ(lcd_display::render({"ABCDEFGHIJKLMNOPQRST", "", ""}, 20, 3, size),
              lcd_display::render({"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, 20, 3, size));

    const QImage one = lcd_display::render({"8"}, 20, 3, size);
    const double lit = _cell_brightness(one, at, 0, 0);
    // Row 2 has no text, so only its unlit dots are measured. The gap is read in the same row at
    // 5.5 pitches, the middle of the empty sixth dot column.
    const double ghost = _cell_brightness(one, at, 0, 2);
    const double gap =
        qGray(one.pixel(static_cast<int>(at.x0 + 5.5 * at.pitch), static_cast<int>(at.y0 + 20 * at.pitch)));
    EXPECT_LT(lit, ghost - 20);  // dark dots on the unlit pane
    EXPECT_LT(ghost, gap - 3);   // the ghost grid shows, a little darker than the pane between cells
}

TEST(LcdRender, TheOutlineAndTheGradientFollowThePalette) {
    const QImage image = lcd_display::render({}, 20, 3, {300, 80}, "AMBER");
    EXPECT_EQ(image.pixelColor(0, 40), QColor("#9A6210"));
    EXPECT_EQ(image.pixelColor(150, 79), QColor("#9A6210"));
    // Both pixels lie just inside the outline in the same column, so only the height differs
    // between them.
    EXPECT_GT(image.pixelColor(1, 1).value(), image.pixelColor(1, 78).value());  // lighter at the top
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // A size below 8 pixels is raised to 8 each way.
    EXPECT_EQ(lcd_display::render({}, 20, 3, {2, 2}).size(), QSize(8, 8));
}

// The centre of the halo around a single lit dot: of what the dot changes against a blank module, beyond
// the dot's own square, weighted by how much each pixel changes.
QPointF _halo_centre(QSize size, const lcd_display::ModuleSize& module, QPointF dot, double pitch,
                     std::string_view palette) {
    const QImage shown = lcd_display::render({"\u00B7"}, module.columns, module.rows, size, palette);
    // Drawn with the same grid and palette, so the ghost grid and the gradient cancel out and only
    // the effect of the one dot remains.
    const QImage blank = lcd_display::render({}, module.columns, module.rows, size, palette);
    double sum = 0, x = 0, y = 0;
    for (int j = 0; j < size.height(); ++j)
        for (int i = 0; i < size.width(); ++i) {
            // Leaves out the square one pitch wide around the dot's centre, measured from the
            // pixel's centre, so the dot itself does not outweigh its halo.
            if (std::max(std::abs(i + 0.5 - dot.x()), std::abs(j + 0.5 - dot.y())) < 0.5 * pitch) continue;
            const double change = std::abs(qGray(shown.pixel(i, j)) - qGray(blank.pixel(i, j)));
            sum += change, x += change * (i + 0.5), y += change * (j + 0.5);
        }
    // The centre of mass of the change. Some pixel outside the square must have changed, or the
    // sum is zero and there is no centre.
    return {x / sum, y / sum};
}

TEST(LcdRender, TheShadowFallsRightAndDownButTheBacklitGlowIsCentred) {
    const QSize size(600, 150);
    const lcd_display::ModuleSize module = lcd_display::geometry(size, 20, 3.4);
    const lcd_display::Layout at = lcd_display::layout(size, module.columns, module.rows);
    // The middle dot lights the dot in column 2, row 3 of the first cell; a dot covers the first four
    // fifths of its pitch, and the grid starts at the nearest whole pixel.
    const QPointF dot(std::round(at.x0) + 2.4 * at.pitch, std::round(at.y0) + 3.4 * at.pitch);
    // The same dot is measured on a backlit and an unlit pane. The glow's centre must stay within
    // a fraction of a pixel of the dot, while the shadow's must lie more than half a pixel away in
    // both directions.
    const QPointF glow = _halo_centre(size, module, dot, at.pitch, "BLUE");
    const QPointF shadow = _halo_centre(size, module, dot, at.pitch, "UNLIT");
    EXPECT_NEAR(glow.x(), dot.x(), 0.4) << glow.y();
    EXPECT_NEAR(glow.y(), dot.y(), 0.25);
    EXPECT_GT(shadow.x() - dot.x(), 0.5) << shadow.x() << " " << shadow.y();
    EXPECT_GT(shadow.y() - dot.y(), 0.5);
}

TEST(LcdRender, CachesSixtyFourImagesLeastRecentlyUsedFirst) {
    lcd_display::clear_cache();
    // The counter is not assumed to start at zero, as other tests may have drawn before, so the
    // checks below use differences.
    const size_t drawn = lcd_display::draw_count();
    const QSize size(340, 140);
    (void)lcd_display::render({"KEEP"}, 20, 6, size);
    // 63 lines and KEEP fill the 64 places exactly, so the loop depends on the size of the cache.
    for (int i = 0; i < 63; ++i) (void)lcd_display::render({"LINE " + std::to_string(i)}, 20, 6, size);
    (void)lcd_display::render({"KEEP"}, 20, 6, size);  // a hit makes it the newest
    EXPECT_EQ(lcd_display::draw_count(), drawn + 64);
    (void)lcd_display::render({"ONE MORE"}, 20, 6, size);
    EXPECT_EQ(lcd_display::cache_size(), lcd_display::CACHE_SIZE);
    (void)lcd_display::render({"KEEP"}, 20, 6, size);
    // Only ONE MORE was drawn since the last count. Had the hit not refreshed KEEP, it would have
    // been the one to go and the count would be 66 here.
    EXPECT_EQ(lcd_display::draw_count(), drawn + 65);
    (void)lcd_display::render({"LINE 0"}, 20, 6, size);  // the least recently used went
    EXPECT_EQ(lcd_display::draw_count(), drawn + 66);
}

}  // namespace
}  // namespace kx
