#include "core/console/panel_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx {
namespace {

// Line spacings of a font family that grows a little faster than its point size.
TextLineHeights _heights(int points) { return {points + 6, points + 5}; }

TEST(PanelScaling, ScaleAndTextSizeFollowTheWidth) {
    const struct {
        int width, delta;
        double scale;
        int size;
    } cases[] = {
        {340, 0, 1.0, 10},     {720, 0, 1.6706, 17}, {300, 0, 0.9294, 9},   {200, 0, 0.9294, 9},
        {5000, 0, 1.6706, 17}, {340, 12, 1.0, 22},   {720, 12, 1.6706, 28},  // capped at 28
        {300, -3, 0.9294, 7},                                                // floor 7
        {510, 0, 1.3, 13},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(_panel_scale_for(c.width), c.scale, 1e-4) << c.width;
        EXPECT_EQ(_panel_font_size(c.width, c.delta), c.size) << c.width << " " << c.delta;
    }
}

TEST(PanelScaling, EffectiveWidthLeavesTheBoardItsShare) {
    const struct {
        int preference;
        std::optional<int> window;
        int effective;
    } cases[] = {
        {300, 900, 300},  // room 280 is below 300: the width stays
        {500, 1000, 380}, {500, 1200, 500}, {500, std::nullopt, 500}, {720, 919, 720},  // room 299: no limit
        {720, 920, 300},  {100, 1000, 300},  // the preference is clamped first
    };
    for (const auto& c : cases) EXPECT_EQ(_effective_panel_width(c.preference, c.window), c.effective) << c.preference;
}

TEST(PanelScaling, SavedValuesAreReadDefensively) {
    const struct {
        Json value;
        int width, delta;
    } cases[] = {
        {500, 500, 12},          {1000, 720, 12},
        {455.9, 455, 12},        {-2.7, 300, -2},
        {2.7, 300, 2},           {"500", 500, 12},
        {"abc", 340, 0},         {"", 340, 0},
        {nullptr, 340, 0},       {true, 340, 0},
        {Json::array(), 340, 0}, {std::numeric_limits<double>::quiet_NaN(), 340, 0},
        {1e300, 720, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_clamp_panel_width(c.value), c.width) << c.value.dump();
        EXPECT_EQ(_clamp_text_font_delta(c.value), c.delta) << c.value.dump();
    }
    EXPECT_EQ(_clamp_panel_width(std::numeric_limits<double>::infinity()), 340);
    EXPECT_EQ(_clamp_panel_width(612.99), 612);
}

TEST(PanelScaling, TheClockGivesWayOnAShortPanel) {
    EXPECT_DOUBLE_EQ(_panel_scale(340, 150, 300, 200), 1.0);  // not measured yet
    EXPECT_DOUBLE_EQ(_panel_scale(720, 500, 300, 200), 1.0);
    EXPECT_DOUBLE_EQ(_panel_scale(720, 450, 300, 200), 0.75);
    EXPECT_DOUBLE_EQ(_panel_scale(340, 350, 300, 200), 0.5);
    EXPECT_NEAR(_panel_scale(720, 900, 300, 200), 1.6706, 1e-4);
}

TEST(PanelScaling, EngineOutputHeightFromSavedSettings) {
    const struct {
        Json ui;
        int px;
    } cases[] = {
        {{{"engine_output_px", 120}}, 120},
        {{{"engine_output_px", 64}}, 64},
        {{{"engine_output_px", 1200}}, 1200},
        {{{"engine_output_px", 50}}, 80},
        {{{"engine_output_px", 1300}}, 80},
        {{{"engine_output_px", 120.0}}, 80},  // not a whole number
        {{{"engine_output_px", "120"}}, 80},
        {{{"engine_output_lines", 5}}, 5 * 13},
        {{{"engine_output_px", 50}, {"engine_output_lines", 5}}, 5 * 13},
        {{{"engine_output_lines", 41}}, 80},
        {{{"engine_output_lines", 2}}, 80},
        {Json::object(), 80},
        {Json::array(), 80},
    };
    for (const auto& c : cases) EXPECT_EQ(_saved_engine_output_px(c.ui, 13), c.px) << c.ui.dump();

    EXPECT_EQ(_engine_output_lines(5 * 13, 13), 5);
    EXPECT_EQ(_engine_output_lines(80, 16), 5);
    EXPECT_EQ(_engine_output_lines(72, 16), 4);  // 4.5: halves go to the even neighbour
    EXPECT_EQ(_engine_output_lines(88, 16), 6);  // 5.5
    EXPECT_EQ(_engine_output_lines(30, 16), 3);
    EXPECT_EQ(_engine_output_lines(80, 0), 6);  // unmeasured spacing counts as 14
}

TEST(PanelScaling, TextBoxFitShrinksTheTextOnlyWhenTheOutputFloorDoesNotFit) {
    // At 10 points: output lines 16, move lines 15, fewest output lines 4.
    EXPECT_EQ(_fit_text_boxes(200, 80, 10, _heights), (TextBoxFit{10, 5}));
    EXPECT_EQ(_fit_text_boxes(200, 400, 10, _heights), (TextBoxFit{10, 8}));  // (200 - 4 - 60) / 16
    EXPECT_EQ(_fit_text_boxes(200, 80, 10, _heights, 4, 1), (TextBoxFit{10, 5}));
    EXPECT_EQ(_fit_text_boxes(128, 80, 10, _heights), (TextBoxFit{10, 4}));
    // 127 leaves 3 lines of 16; at 9 points 4 lines of 15 but 5 are the fewest (64 / 15); at 8 points 5 of 14.
    EXPECT_EQ(_fit_text_boxes(127, 80, 10, _heights), (TextBoxFit{8, 5}));
    EXPECT_EQ(_fit_text_boxes(0, 80, 12, _heights), (TextBoxFit{7, 5}));

    EXPECT_EQ(_move_list_floor(200, 10, _heights, 4, {4, 2, 1}), 4);
    EXPECT_EQ(_move_list_floor(127, 10, _heights, 4, {4, 2, 1}), 2);  // (127 - 4 - 30) / 16 = 5.8
    EXPECT_EQ(_move_list_floor(90, 10, _heights, 4, {4, 2, 1}), 1);   // (90 - 4 - 15) / 16 = 4.4
    EXPECT_EQ(_move_list_floor(40, 10, _heights, 4, {4, 2, 1}), 1);   // none fits: the smallest
    EXPECT_EQ(_move_list_floor(200, 10, _heights, 4, {2, 1}), 2);
}

// A panel of the console in numbers: everything but the clock and the lower area is 100 high, the
// clock 150 at scale 1, and the lower area has 80 of titles, keys and sash; the move list has 16 of
// inner margin and a 2-pixel frame. Each height is laid out afresh.
struct PanelState {
    int output_lines, move_lines, size;
    double clock_scale;
};

PanelState _lay_out(int panel_height) {
    constexpr int BESIDES = 100, CLOCK = 150, OVERHEAD = 80, LIST_MARGIN = 16, FRAME = 2;
    constexpr int WANTED_PX = 80, WIDTH = 340;
    const int requested = _panel_font_size(WIDTH, 0);
    const TextLineHeights at = _heights(requested);
    ReserveMeasures reserve{};
    const int output_requested = 5 * at.output;
    const int move_requested = MOVE_LIST_MIN_LINES * at.move + LIST_MARGIN;
    reserve.lower_requested = OVERHEAD + output_requested + move_requested + FRAME;
    reserve.clock_requested = CLOCK;
    reserve.panel_requested = BESIDES + CLOCK + reserve.lower_requested;
    reserve.output_requested = output_requested;
    reserve.output_lines = 5;
    reserve.output_line_height = at.output;
    reserve.move_requested = move_requested;
    reserve.move_lines = MOVE_LIST_MIN_LINES;
    reserve.move_line_height = at.move;
    const double scale = _panel_scale(WIDTH, panel_height, _panel_reserve_px(reserve, at), CLOCK);
    const int lower = panel_height - BESIDES - static_cast<int>(std::nearbyint(CLOCK * scale));

    const LowerAreaMeasures measures{
        lower,          reserve.lower_requested, output_requested, 5, move_requested + FRAME,
        move_requested, MOVE_LIST_MIN_LINES};
    const LowerAreaFit fit = _plan_lower_area(measures, requested, requested, WANTED_PX, _heights, false);
    return {fit.output_lines, fit.move_lines, fit.text_size, scale};
}

TEST(PanelScaling, AShrinkingPanelGivesUpSpaceInOrder) {
    // The panel height at which each step is first seen, going down one pixel at a time.
    std::optional<int> output_at_floor, move_two, move_one, clock_shrinks, clock_at_floor, text_shrinks, text_at_7;
    PanelState last = _lay_out(900);
    EXPECT_EQ(last.output_lines, 5);
    EXPECT_EQ(last.move_lines, 4);
    EXPECT_EQ(last.size, 10);
    EXPECT_DOUBLE_EQ(last.clock_scale, 1.0);
    for (int height = 900; height >= 201; --height) {
        const PanelState s = _lay_out(height);
        const auto first = [height](std::optional<int>& seen, bool now) {
            if (now && !seen) seen = height;
        };
        first(output_at_floor, s.output_lines == 4);
        first(move_two, s.move_lines == 2);
        first(move_one, s.move_lines == 1);
        first(clock_shrinks, s.clock_scale < 1.0);
        first(clock_at_floor, s.clock_scale == CLOCK_HEIGHT_FLOOR);
        first(text_shrinks, s.size < 10);
        first(text_at_7, s.size == 7);
        // Nothing grows back while the panel gets shorter; the output box keeps its least height (a
        // smaller text may need more lines for it).
        EXPECT_GE(s.output_lines * _heights(s.size).output, ENGINE_OUTPUT_MIN_PX) << height;
        EXPECT_LE(s.move_lines, last.move_lines) << height;
        EXPECT_LE(s.size, last.size) << height;
        EXPECT_LE(s.clock_scale, last.clock_scale) << height;
        EXPECT_GE(s.size, TEXT_FONT_MIN) << height;
        last = s;
    }
    ASSERT_TRUE(output_at_floor && move_two && move_one && clock_shrinks && clock_at_floor && text_shrinks &&
                text_at_7);
    EXPECT_GT(*output_at_floor, *move_two);
    EXPECT_GT(*move_two, *move_one);
    EXPECT_GT(*move_one, *clock_shrinks);
    EXPECT_GT(*clock_shrinks, *clock_at_floor);
    EXPECT_GT(*clock_at_floor, *text_shrinks);
    EXPECT_GE(*text_shrinks, *text_at_7);
}

TEST(PanelScaling, ReserveFallsBackWhenNothingWasMeasured) {
    EXPECT_EQ(_panel_reserve_px(std::nullopt, {16, 15}), PANEL_HEIGHT_RESERVE);
    // A hidden clock still counts its margin.
    ReserveMeasures hidden{};
    hidden.panel_requested = 100 + 300;
    hidden.lower_requested = 300;
    hidden.clock_margin = 16;
    hidden.output_requested = 80;
    hidden.output_lines = 5;
    hidden.output_line_height = 16;
    hidden.move_requested = 76;
    hidden.move_lines = 4;
    hidden.move_line_height = 15;
    // Besides 116; lower floor 300 - 80 - 76 + 64 + (16 + 15) = 239.
    EXPECT_EQ(_panel_reserve_px(hidden, {16, 15}), 116 + 239);
}

TEST(PanelScaling, TextKeys) {
    const struct {
        const char* name;
        int step, delta, in_use, width;
        std::optional<int> next;
    } cases[] = {
        {"plus", 1, 0, 10, 340, 1},
        {"minus", -1, 0, 10, 340, -1},
        {"plus at the top", 1, 12, 22, 340, 12},
        {"minus at the bottom", -1, -3, 7, 340, -3},
        // Requested 12 but the fit shows 9: "+" does nothing, "-" asks for 8.
        {"held plus", 1, 2, 9, 340, std::nullopt},
        {"held minus", -1, 2, 9, 340, -2},
        {"held minus clamped", -1, 0, 7, 720, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(_nudge_text_font(c.step, c.delta, c.in_use, c.width), c.next) << c.name;
    EXPECT_EQ(_panel_font_size(340, -2), 8);  // one point below the 9 shown
}

TEST(PanelScaling, Sashes) {
    EXPECT_EQ(_panel_sash_limit(1000), 380);
    EXPECT_EQ(_panel_sash_limit(800), 300);
    EXPECT_EQ(_panel_sash_limit(2000), 720);
    EXPECT_EQ(_panel_sash_width(340, 500, 450, 380), 380);  // dragged left 50, limited by the window
    EXPECT_EQ(_panel_sash_width(340, 500, 480, 380), 360);
    EXPECT_EQ(_panel_sash_width(340, 500, 600, 380), 300);  // dragged right: narrower, never below 300

    // The move list stands at 6 lines of 15 with a floor of 4 and 16 of margin, 200 high on screen.
    const OutputSashDrag drag = _output_sash_press(400, {5, 16, 6 * 15 + 16, 6, 4, 15, 200});
    EXPECT_EQ(drag.current, 80);
    EXPECT_EQ(drag.maximum, 80 + (200 - (4 * 15 + 16)));
    EXPECT_EQ(_output_sash_wanted(drag, 450), 130);
    EXPECT_EQ(_output_sash_wanted(drag, 1400), drag.maximum);
    EXPECT_EQ(_output_sash_wanted(drag, 300), ENGINE_OUTPUT_MIN_PX);
    // A move list already below its floor gives nothing.
    const OutputSashDrag tight = _output_sash_press(400, {5, 16, 4 * 15 + 16, 4, 4, 15, 50});
    EXPECT_EQ(_output_sash_wanted(tight, 500), 80);
}

TEST(PanelScaling, CustomLayoutAndWindowFit) {
    EXPECT_FALSE(_is_custom_layout(false, 340, 0, 80));
    EXPECT_FALSE(_is_custom_layout(true, 400, 0, 80));
    EXPECT_TRUE(_is_custom_layout(true, 340, 0, 80));
    EXPECT_TRUE(_is_custom_layout(false, 340, 1, 80));
    EXPECT_TRUE(_is_custom_layout(false, 340, 0, 81));

    const WindowFitMeasures large{700, 1100, 680, 500, 1068, 1000, 1920, 1080};
    EXPECT_EQ(_window_fit_size(large), (WindowFit{1032, 880, 1100, 880}));
    WindowFitMeasures small = large;
    small.screen_width = 1024, small.screen_height = 600;
    EXPECT_EQ(_window_fit_size(small), (WindowFit{984, 560, 1100, 680}));
    WindowFitMeasures tiny = large;
    tiny.needed_height = 100, tiny.header_width = 300;
    EXPECT_EQ(_window_fit_size(tiny), (WindowFit{900, 560, 1100, 680}));

    EXPECT_EQ(_reset_window_height(1080), 680);
    EXPECT_EQ(_reset_window_height(800), 660);
    EXPECT_EQ(_reset_window_height(600), 560);
}

}  // namespace
}  // namespace kx
