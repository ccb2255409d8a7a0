#pragma once
// The keys under the engine output box: the view key steps through DISPLAY, TABLE and RAW LOG;
// ROTATE (the LCD's pages turn by themselves) and LIGHT (the LCD's backlight) act on DISPLAY only.
// The choices are kept under "ui" in the settings file. Pure; the user-interface thread owns it.

#include <string_view>

#include "core/base/app_config.h"

namespace kx {

enum class EngineOutputView { display, table, raw_log };

// "DISPLAY", "TABLE" or "RAW LOG", as the key shows it and the settings keep it.
[[nodiscard]] std::string_view engine_output_view_name(EngineOutputView view);

inline constexpr std::string_view ENGINE_OUTPUT_VIEW_KEY = "engine_output_view";
inline constexpr std::string_view ENGINE_DISPLAY_ROTATING_KEY = "engine_display_rotating";
inline constexpr std::string_view ENGINE_LCD_BACKLIGHT_KEY = "engine_lcd_backlight";

struct EngineDisplayControls {
    EngineOutputView view = EngineOutputView::display;
    bool rotating = true;
    bool backlight = false;

    // The saved choices; a missing or unknown value keeps the default.
    [[nodiscard]] static EngineDisplayControls saved(const Json& ui);
    void cycle_view();
    [[nodiscard]] bool lcd_keys_enabled() const { return view == EngineOutputView::display; }
};

}  // namespace kx
