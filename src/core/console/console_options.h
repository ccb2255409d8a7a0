#pragma once
// The console options kept under "ui" in the settings file, and how saved values are read back.
// A missing value, or one that is not among the listed ones, leaves the current choice.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/base/app_config.h"

namespace kx {

inline constexpr std::array<std::string_view, 4> SCHEME_NAMES{"WALNUT", "BLUE", "GREEN", "GRAPHITE"};
inline constexpr std::array<std::string_view, 5> PIECE_SET_LABELS{"2D GLOSSY", "2D CURRENT", "2D ORIGINAL",
                                                                  "2D WOOD", "2D WOOD TRADITIONAL"};
inline constexpr std::array<std::string_view, 2> INDICATOR_NAMES{"LED", "SQUARE"};
inline constexpr std::array<std::string_view, 4> BEEP_LEVEL_NAMES{"OFF", "QUIET", "NORMAL", "LOUD"};
inline constexpr std::array<std::string_view, 2> LED_LEVEL_NAMES{"BRIGHT", "DIM"};
inline constexpr std::array<std::string_view, 2> NOTATION_NAMES{"FIGURINES", "LETTERS"};
inline constexpr std::array<std::string_view, 2> BOARD_VIEW_NAMES{"STANDARD", "MAXIMIZED"};
inline constexpr std::array<std::string_view, 3> ENGINE_OUTPUT_VIEW_NAMES{"DISPLAY", "TABLE", "RAW LOG"};
// The game mode's captions under OPTIONS, in the order of PlayMode.
inline constexpr std::array<std::string_view, 2> MODE_CAPTIONS{"HUMAN VS ENGINE", "HUMAN VS HUMAN"};

// The rows of the OPTIONS dialog. Choosing a button runs its section's action at once.
// The electronic board's row stands only where a board package is available.
enum class OptionSection { scheme, pieces, move_indicator, board_leds, mode, beep, notation, board_view, electronic_board };
struct OptionsDialogRow {
    OptionSection section;
    std::string_view title;
    std::span<const std::string_view> choices;
    int per_line;  // radio buttons in a line
};
inline constexpr std::array<OptionsDialogRow, 8> OPTION_ROWS{{
    {OptionSection::scheme, "SCHEME", SCHEME_NAMES, 4},
    {OptionSection::pieces, "PIECES", PIECE_SET_LABELS, 3},
    {OptionSection::move_indicator, "MOVE INDICATOR", INDICATOR_NAMES, 4},
    {OptionSection::board_leds, "BOARD LEDS", LED_LEVEL_NAMES, 4},
    {OptionSection::mode, "MODE", MODE_CAPTIONS, 4},
    {OptionSection::beep, "BEEP", BEEP_LEVEL_NAMES, 4},
    {OptionSection::notation, "NOTATION", NOTATION_NAMES, 4},
    {OptionSection::board_view, "BOARD VIEW", BOARD_VIEW_NAMES, 4},
}};

// The loudness of the console's beep, in the order of BEEP_LEVEL_NAMES.
enum class BeepLevel { off, quiet, normal, loud };
[[nodiscard]] std::string_view beep_level_name(BeepLevel level);

struct ConsoleOptions {
    std::string scheme = "WALNUT";
    std::string pieces = "2D GLOSSY";
    std::string indicator = "LED";
    BeepLevel beep_level = BeepLevel::normal;
    std::string led_level = "BRIGHT";
    std::string notation = "FIGURINES";
    bool coach = false;
};

// Whether `value` is one of the choices of `section`.
[[nodiscard]] bool is_option_choice(OptionSection section, std::string_view value);

// The options saved in `ui` laid over `current`, in the order the console applies them.
[[nodiscard]] ConsoleOptions saved_console_options(const Json& ui, ConsoleOptions current = {});

// "AUTO" or "OFF": anything but "off" in any letter case is "AUTO".
[[nodiscard]] std::string saved_electronic_board_mode(const Json& ui);
[[nodiscard]] std::string saved_board_view(const Json& ui);
[[nodiscard]] std::string saved_engine_output_view(const Json& ui);
// Rotation is on unless the value is the JSON value false.
[[nodiscard]] bool saved_engine_display_rotating(const Json& ui);
// The backlight is off unless the value is the JSON value true.
[[nodiscard]] bool saved_engine_lcd_backlight(const Json& ui);

}  // namespace kx
