#include "core/console/console_options.h"

#include <algorithm>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

// The saved text under `key` when it is one of `allowed`, else `fallback`.
template <size_t N>
std::string _choice(const Json& ui, std::string_view key, const std::array<std::string_view, N>& allowed,
                    std::string fallback) {
    if (!ui.is_object()) return fallback;
    const auto found = ui.find(std::string(key));
    if (found == ui.end() || !found->is_string()) return fallback;
    const auto& text = found->get_ref<const std::string&>();
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end() ? text : fallback;
}

const Json* _value(const Json& ui, std::string_view key) {
    if (!ui.is_object()) return nullptr;
    const auto found = ui.find(std::string(key));
    return found == ui.end() ? nullptr : &*found;
}

}  // namespace

bool is_option_choice(OptionSection section, std::string_view value) {
    for (const OptionsDialogRow& row : OPTION_ROWS)
        if (row.section == section) return std::find(row.choices.begin(), row.choices.end(), value) != row.choices.end();
    return false;
}

std::string_view beep_level_name(BeepLevel level) { return BEEP_LEVEL_NAMES[static_cast<std::size_t>(level)]; }

ConsoleOptions saved_console_options(const Json& ui, ConsoleOptions current) {
    current.scheme = _choice(ui, "scheme", SCHEME_NAMES, current.scheme);
    current.pieces = _choice(ui, "pieces", PIECE_SET_LABELS, current.pieces);
    current.indicator = _choice(ui, "indicator", INDICATOR_NAMES, current.indicator);
    const std::string beep = _choice(ui, "beep_level", BEEP_LEVEL_NAMES, std::string(beep_level_name(current.beep_level)));
    current.beep_level = static_cast<BeepLevel>(std::find(BEEP_LEVEL_NAMES.begin(), BEEP_LEVEL_NAMES.end(), beep) -
                                                BEEP_LEVEL_NAMES.begin());
    current.led_level = _choice(ui, "led_level", LED_LEVEL_NAMES, current.led_level);
    current.notation = _choice(ui, "notation", NOTATION_NAMES, current.notation);
    const Json* coach = _value(ui, "coach");
    current.coach = coach && coach->is_boolean() && coach->get<bool>();
    return current;
}

std::string saved_electronic_board_mode(const Json& ui) {
    const Json* mode = _value(ui, "electronic_board");
    if (!mode || !mode->is_string()) return "AUTO";
    return ascii_upper(mode->get<std::string>()) == "OFF" ? "OFF" : "AUTO";
}

std::string saved_board_view(const Json& ui) { return _choice(ui, "board_view", BOARD_VIEW_NAMES, "STANDARD"); }

std::string saved_engine_output_view(const Json& ui) {
    return _choice(ui, "engine_output_view", ENGINE_OUTPUT_VIEW_NAMES, "DISPLAY");
}

bool saved_engine_display_rotating(const Json& ui) {
    const Json* rotating = _value(ui, "engine_display_rotating");
    return !(rotating && rotating->is_boolean() && !rotating->get<bool>());
}

bool saved_engine_lcd_backlight(const Json& ui) {
    const Json* backlight = _value(ui, "engine_lcd_backlight");
    return backlight && backlight->is_boolean() && backlight->get<bool>();
}

}  // namespace kx
