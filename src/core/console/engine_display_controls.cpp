#include "core/console/engine_display_controls.h"

#include <string>

#include "core/console/console_options.h"

namespace kx {

std::string_view engine_output_view_name(EngineOutputView view) {
    switch (view) {
        case EngineOutputView::table:
            return "TABLE";
        case EngineOutputView::raw_log:
            return "RAW LOG";
        case EngineOutputView::display:
            break;
    }
    return "DISPLAY";
}

EngineDisplayControls EngineDisplayControls::saved(const Json& ui) {
    EngineDisplayControls controls;
    const std::string view = saved_engine_output_view(ui);
    for (EngineOutputView candidate : {EngineOutputView::display, EngineOutputView::table, EngineOutputView::raw_log})
        if (engine_output_view_name(candidate) == view) controls.view = candidate;
    controls.rotating = saved_engine_display_rotating(ui);
    controls.backlight = saved_engine_lcd_backlight(ui);
    return controls;
}

void EngineDisplayControls::cycle_view() {
    switch (view) {
        case EngineOutputView::display:
            view = EngineOutputView::table;
            return;
        case EngineOutputView::table:
            view = EngineOutputView::raw_log;
            return;
        case EngineOutputView::raw_log:
            view = EngineOutputView::display;
            return;
    }
}

}  // namespace kx
