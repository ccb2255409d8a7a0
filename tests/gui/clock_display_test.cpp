#include "render/clock_display.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>

#include "render/clock_window.h"
#include "render/display_frame.h"
#include "render/palette.h"

namespace kx {
namespace {

using clock_display::Cells;

std::u32string _shown(const Cells& cells) { return std::u32string(cells.begin(), cells.end()); }

// The centre of a segment of a cell, in mask pixels at scale 1.
QPoint _segment_centre(int cell, char name) {
    const auto& segment = *std::find_if(clock_display::SEGMENTS.begin(), clock_display::SEGMENTS.end(),
                                        [name](const auto& s) { return s.name == name; });
    const int s = clock_display::SUPERSAMPLE;
    const int x = clock_display::DIGIT_X[static_cast<size_t>(cell)], y = clock_display::DIGIT_Y;
    return {(2 * x + segment.left + segment.right) * s / 2, (2 * y + segment.top + segment.bottom) * s / 2};
}

// The centre of the upper dot of a colon slot, in mask pixels at scale 1.
QPoint _colon_centre(int slot) {
    const int s = clock_display::SUPERSAMPLE;
    const int x = slot == 2 ? 51 : 106;
    return {(x + 2) * s, (12 + 2) * s};
}

int _level(const QImage& grey, QPoint at) { return qGray(grey.pixel(at)); }

TEST(ClockDisplayCells, RightAlignsTheLastSixCharactersWithoutColons) {
    const struct {
        const char* text;
        std::u32string cells;
    } cases[] = {
        {"45:59", U"  4559"}, {"1:40:59", U" 14059"}, {"--:--", U"  ----"},       {"123:45:67", U"234567"},
        {"", U"      "},      {"9:59:59", U" 95959"}, {"12:34:56:78", U"345678"},
    };
    for (const auto& c : cases) EXPECT_EQ(_shown(clock_display::cells(c.text)), c.cells) << c.text;
}

TEST(ClockDisplayCells, TheHourColonLightsOnlyWithAnHourDigit) {
    EXPECT_EQ(clock_display::lit_colons(clock_display::cells("9:59:59")), (std::vector<int>{2, 4}));
    EXPECT_EQ(clock_display::lit_colons(clock_display::cells("59:59")), (std::vector<int>{4}));
    EXPECT_EQ(clock_display::lit_colons(clock_display::cells("--:--")), (std::vector<int>{4}));
}

TEST(ClockDisplaySegments, EachCharacterLightsItsSegments) {
    EXPECT_EQ(clock_display::lit_segments(U'8'), "abcdefg");
    EXPECT_EQ(clock_display::lit_segments(U'-'), "g");
    EXPECT_EQ(clock_display::lit_segments(U' '), "");
    EXPECT_EQ(clock_display::lit_segments(U'x'), "");
    EXPECT_EQ(clock_display::lit_segments(U'\u00E9'), "");
}

TEST(ClockDisplayMasks, DashesLightOnlyMiddleSegmentsAndTheSecondsColon) {
    const clock_display::Masks masks = clock_display::masks("--:--", 1.0);
    ASSERT_EQ(masks.lit.size(), QSize(158 * 3, 36 * 3));
    for (int cell = 0; cell < 6; ++cell)
        for (char name : std::string("abcdefg")) {
            const bool lit = cell >= 2 && name == 'g';
            EXPECT_EQ(_level(masks.lit, _segment_centre(cell, name)), lit ? 255 : 0) << cell << name;
            EXPECT_EQ(_level(masks.ghost, _segment_centre(cell, name)), lit ? 0 : 255) << cell << name;
        }
    EXPECT_EQ(_level(masks.lit, _colon_centre(4)), 255);
    EXPECT_EQ(_level(masks.lit, _colon_centre(2)), 0);
    EXPECT_EQ(_level(masks.ghost, _colon_centre(2)), 255);
}

TEST(ClockDisplayMasks, AnHourLightsTheHourColon) {
    const clock_display::Masks masks = clock_display::masks("9:59:59", 1.0);
    EXPECT_EQ(_level(masks.lit, _colon_centre(2)), 255);
    EXPECT_EQ(_level(masks.lit, _segment_centre(1, 'f')), 255);  // the 9
    EXPECT_EQ(_level(masks.lit, _segment_centre(1, 'e')), 0);
    EXPECT_EQ(_level(masks.ghost, _segment_centre(0, 'a')), 255);  // blank cell 0
}

TEST(ClockDisplayRender, SizeFollowsTheScale) {
    EXPECT_EQ(clock_display::render("12:34", 1.0).size(), QSize(158, 36));
    EXPECT_EQ(clock_display::render("12:34", 1.5).size(), QSize(237, 54));
    EXPECT_EQ(clock_display::render("12:34", 0.75).size(), QSize(118, 27));
}

TEST(ClockDisplayRender, SchemesGlowInTheirPhosphor) {
    const struct {
        const char* theme;
        const char* palette;
    } cases[] = {{"WALNUT", "AMBER"}, {"graphite", "RED"}, {"GREEN", "GREEN"},
                 {"Blue", "GREEN"},   {"PLUM", "AMBER"},   {"", "AMBER"}};
    for (const auto& c : cases) EXPECT_EQ(clock_display::palette_for_theme(c.theme), c.palette) << c.theme;
    EXPECT_EQ(clock_display::render("88:88", 1.0, "VIOLET"), clock_display::render("88:88", 1.0, "AMBER"));
}

TEST(ClockDisplayRender, LitSegmentsGlowAndUnlitOnesStayDark) {
    const QPoint lit = _segment_centre(5, 'g') / clock_display::SUPERSAMPLE;    // "8" lights g
    const QPoint ghost = _segment_centre(2, 'g') / clock_display::SUPERSAMPLE;  // "0" does not
    for (const char* palette : {"AMBER", "GREEN", "RED"}) {
        const QImage image = clock_display::render("00:08", 1.0, palette, clock_display::BACKGROUND, false);
        const QColor hot = to_qcolor(clock_display::phosphor(palette).hot);
        const QColor centre = image.pixelColor(lit);
        EXPECT_LE(std::abs(centre.red() - hot.red()) + std::abs(centre.green() - hot.green()) +
                      std::abs(centre.blue() - hot.blue()),
                  24)
            << palette;
        EXPECT_LT(image.pixelColor(ghost).value(), 90) << palette;
        EXPECT_GT(image.pixelColor(ghost).value(), QColor(QString(clock_display::BACKGROUND.data())).value())
            << palette;  // a visible ghost
    }
    // GRAPHITE's red has no pale core: its hottest pixel is still plainly red.
    const QColor red = clock_display::render("00:08", 1.0, "RED").pixelColor(lit);
    EXPECT_GT(red.red(), 2 * red.green());
}

TEST(ClockDisplayRender, ThePaneLightensTheBackground) {
    const QImage with = clock_display::render("", 1.0, "AMBER", "#101214", true);
    const QImage without = clock_display::render("", 1.0, "AMBER", "#101214", false);
    EXPECT_EQ(with.pixelColor(78, 2), QColor(0x10 + 22, 0x12 + 22, 0x14 + 22));
    EXPECT_EQ(without.pixelColor(78, 2), QColor("#101214"));
    EXPECT_EQ(with.pixelColor(0, 0), QColor("#101214"));  // outside the rounded corner
}

TEST(ClockDisplayRender, CachesTheLastSixtyFourDisplays) {
    clock_display::clear_cache();
    const size_t drawn = clock_display::draw_count();
    (void)clock_display::render("00:00", 1.0);
    (void)clock_display::render("00:00", 1.0);
    (void)clock_display::render("00:00", 1.0004);  // same scale to three decimals
    EXPECT_EQ(clock_display::draw_count(), drawn + 1);
    for (int second = 1; second <= 64; ++second)
        (void)clock_display::render("00:" + std::to_string(100 + second).substr(1), 0.5);
    EXPECT_EQ(clock_display::cache_size(), clock_display::CACHE_SIZE);
    (void)clock_display::render("00:00", 1.0);  // the oldest went first
    EXPECT_EQ(clock_display::draw_count(), drawn + 66);
}

TEST(ClockWindow, HeightsAtScaleOneMatchTheConsole) {
    EXPECT_EQ(clock_window::glass_height(1.0), 146);
    EXPECT_EQ(clock_window::height_for(1.0), 160);
    EXPECT_EQ(clock_window::glass_height(1.5), 219);
}

TEST(ClockWindow, DisplaysAreRightAlignedOneUnderTheOther) {
    const QSize size(400, clock_window::height_for(1.0));
    const clock_window::Face face = clock_window::render("04:05", "1:40:59", size, 1.0, "AMBER", "#181411");
    ASSERT_EQ(face.image.size(), size);
    const int inset = inset_for(size);
    EXPECT_EQ(face.points.title, QPoint(12 + inset, 8 + inset));
    EXPECT_EQ(face.points.white, QPoint(12 + inset, 8 + 20 + 18 + inset));
    EXPECT_EQ(face.points.black, QPoint(12 + inset, 8 + 20 + 36 + 6 + 18 + inset));
    EXPECT_EQ(face.points.info, QPoint(12 + inset, inner_size(size).size.height() - 8 + inset));

    // White's seconds "5" lights segment a; its right edge sits a margin from the glass's right edge.
    const int right = inset + inner_size(size).size.width() - 12;
    const int x = right - 158 + 135 + 10, y = inset + 8 + 20 + 4 + 2;
    EXPECT_GT(face.image.pixelColor(x, y).red(), 200);
}

TEST(ClockWindow, SmallSizesAreRaisedToTheMinimum) {
    const clock_window::Face face = clock_window::render("00:00", "00:00", QSize(10, 10), 0.5, "GREEN", "#181411");
    EXPECT_EQ(face.image.size(), QSize(60, 40));
}

}  // namespace
}  // namespace kx
