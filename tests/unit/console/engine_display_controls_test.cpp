#include "core/console/engine_display_controls.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(EngineDisplayControls, SavedChoicesAndTheirDefaults) {
    const struct {
        const char* saved;
        EngineOutputView view;
        bool rotating;
        bool backlight;
    } cases[] = {
        {R"({})", EngineOutputView::display, true, false},
        {R"({"engine_output_view": "RAW LOG", "engine_display_rotating": false, "engine_lcd_backlight": true})",
         EngineOutputView::raw_log, false, true},
        {R"({"engine_output_view": "TABLE"})", EngineOutputView::table, true, false},
        // Unknown or mistyped values keep the defaults.
        {R"({"engine_output_view": "table", "engine_display_rotating": 0, "engine_lcd_backlight": "yes"})",
         EngineOutputView::display, true, false},
    };
    for (const auto& c : cases) {
        const EngineDisplayControls controls = EngineDisplayControls::saved(Json::parse(c.saved));
        EXPECT_EQ(controls.view, c.view) << c.saved;
        EXPECT_EQ(controls.rotating, c.rotating) << c.saved;
        EXPECT_EQ(controls.backlight, c.backlight) << c.saved;
    }
}

TEST(EngineDisplayControls, TheViewKeyStepsRoundAndOnlyDisplayHasLcdKeys) {
    EngineDisplayControls controls;
    const struct {
        const char* name;
        bool lcd_keys;
    } steps[] = {{"TABLE", false}, {"RAW LOG", false}, {"DISPLAY", true}};
    for (const auto& step : steps) {
        controls.cycle_view();
        EXPECT_EQ(engine_output_view_name(controls.view), step.name);
        EXPECT_EQ(controls.lcd_keys_enabled(), step.lcd_keys) << step.name;
    }
}

}  // namespace
}  // namespace kx
