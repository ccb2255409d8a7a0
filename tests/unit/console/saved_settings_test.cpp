#include <gtest/gtest.h>

#include "core/base/text_helpers.h"
#include "core/console/console_options.h"
#include "core/game/engine_control.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

struct ControlCase {
    const char* name;
    const char* ui;
    int depth;
    int movetime_ms;
    const char* mode;
    const char* level;
    bool error;
};

const ControlCase CONTROL_CASES[] = {
    {"nothing saved", R"({})", 6, 1000, "FIXED DEPTH", "Club", false},
    {"empty object", R"({"engine_control": {}})", 6, 1000, "FIXED DEPTH", "Club", false},
    {"depth clamped high", R"({"engine_control": {"depth": 99}})", 30, 1000, "FIXED DEPTH", "Club", false},
    {"depth clamped low", R"({"engine_control": {"depth": -4}})", 1, 1000, "FIXED DEPTH", "Club", false},
    {"zero means default", R"({"engine_control": {"depth": 0, "movetime_ms": 0}})", 6, 1000, "FIXED DEPTH", "Club", false},
    {"movetime at least 100", R"({"engine_control": {"movetime_ms": 10}})", 6, 100, "FIXED DEPTH", "Club", false},
    {"integers as text", R"({"engine_control": {"depth": " 12 ", "movetime_ms": "2500"}})", 12, 2500, "FIXED DEPTH", "Club", false},
    {"fractions drop", R"({"engine_control": {"depth": 7.9}})", 7, 1000, "FIXED DEPTH", "Club", false},
    {"time per move", R"({"engine_control": {"mode": "TIME PER MOVE", "level": "Master"}})", 6, 1000, "TIME PER MOVE", "Master", false},
    {"game clock waits for the clock", R"({"engine_control": {"mode": "GAME CLOCK", "depth": 8}})", 8, 1000, "FIXED DEPTH", "Club", false},
    {"mode without clock wins", R"({"engine_control": {"mode": "GAME CLOCK", "mode_without_clock": "TIME PER MOVE"}})", 6, 1000, "TIME PER MOVE", "Club", false},
    {"empty mode without clock falls back", R"({"engine_control": {"mode": "TIME PER MOVE", "mode_without_clock": ""}})", 6, 1000, "TIME PER MOVE", "Club", false},
    {"unknown level kept", R"({"engine_control": {"level": "club"}})", 6, 1000, "FIXED DEPTH", "Club", false},
    {"depth not a number ends at once", R"({"engine_control": {"depth": "deep", "mode": "TIME PER MOVE"}})", 6, 1000, "FIXED DEPTH", "Club", true},
    {"movetime not a number keeps depth", R"({"engine_control": {"depth": 9, "movetime_ms": [5], "level": "Expert"}})", 9, 1000, "FIXED DEPTH", "Club", true},
    {"huge number saturates", R"({"engine_control": {"movetime_ms": 123456789012345678901234}})", 6, 2147483647, "FIXED DEPTH", "Club", false},
    {"engine_control not an object", R"({"engine_control": "FIXED DEPTH"})", 6, 1000, "FIXED DEPTH", "Club", false},
};

TEST(RestoreEngineControl, Cases) {
    for (const auto& c : CONTROL_CASES) {
        SCOPED_TRACE(c.name);
        const auto restored = restore_engine_control(Json::parse(c.ui));
        EXPECT_EQ(restored.control.depth, c.depth);
        EXPECT_EQ(restored.control.movetime_ms, c.movetime_ms);
        EXPECT_EQ(restored.control.mode, c.mode);
        EXPECT_EQ(restored.control.mode_without_clock, c.mode);
        EXPECT_EQ(restored.control.level, c.level);
        EXPECT_EQ(restored.error.has_value(), c.error);
    }
}

TEST(SavedConsoleOptions, OnlyListedValuesAreTaken) {
    const auto options = saved_console_options(Json::parse(R"({
        "scheme": "GRAPHITE", "pieces": "2D WOOD TRADITIONAL", "indicator": "square",
        "beep_level": "LOUD", "led_level": 7, "notation": "LETTERS", "coach": true})"));
    EXPECT_EQ(options.scheme, "GRAPHITE");
    EXPECT_EQ(options.pieces, "2D WOOD TRADITIONAL");
    EXPECT_EQ(options.indicator, "LED");
    EXPECT_EQ(options.beep_level, BeepLevel::loud);
    EXPECT_EQ(options.led_level, "BRIGHT");
    EXPECT_EQ(options.notation, "LETTERS");
    EXPECT_TRUE(options.coach);
}

TEST(SavedConsoleOptions, FlagsTakeOnlyTheirJsonValue) {
    struct Case {
        const char* ui;
        bool coach;
        bool rotating;
        bool backlight;
        const char* board;
    };
    const Case cases[] = {
        {R"({})", false, true, false, "AUTO"},
        {R"({"coach": "true", "engine_display_rotating": 0, "engine_lcd_backlight": 1, "electronic_board": "off"})", false, true, false, "OFF"},
        {R"({"coach": true, "engine_display_rotating": false, "engine_lcd_backlight": true, "electronic_board": "Off"})", true, false, true, "OFF"},
        {R"({"electronic_board": "no"})", false, true, false, "AUTO"},
        {R"([])", false, true, false, "AUTO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ui);
        const Json ui = Json::parse(c.ui);
        EXPECT_EQ(saved_console_options(ui).coach, c.coach);
        EXPECT_EQ(saved_engine_display_rotating(ui), c.rotating);
        EXPECT_EQ(saved_engine_lcd_backlight(ui), c.backlight);
        EXPECT_EQ(saved_electronic_board_mode(ui), c.board);
    }
}

TEST(SavedConsoleOptions, ViewsFallBackToTheirDefaults) {
    EXPECT_EQ(saved_board_view(Json::parse(R"({"board_view": "MAXIMIZED"})")), "MAXIMIZED");
    EXPECT_EQ(saved_board_view(Json::parse(R"({"board_view": "maximized"})")), "STANDARD");
    EXPECT_EQ(saved_engine_output_view(Json::parse(R"({"engine_output_view": "RAW LOG"})")), "RAW LOG");
    EXPECT_EQ(saved_engine_output_view(Json::parse(R"({"engine_output_view": null})")), "DISPLAY");
}

TEST(OptionsDialogRows, EveryRowTakesItsOwnChoicesOnly) {
    for (const OptionsDialogRow& row : OPTION_ROWS) {
        SCOPED_TRACE(std::string(row.title));
        EXPECT_FALSE(row.choices.empty());
        for (const std::string_view choice : row.choices) {
            EXPECT_TRUE(is_option_choice(row.section, choice));
            EXPECT_FALSE(is_option_choice(row.section, ascii_lower(std::string(choice))));
        }
        EXPECT_FALSE(is_option_choice(row.section, ""));
    }
    EXPECT_FALSE(is_option_choice(OptionSection::scheme, "FIGURINES")) << "another row's choice";
    EXPECT_EQ(OPTION_ROWS[1].per_line, 3) << "PIECES in lines of three";
}

// What OPTIONS saves is what the next start reads; a value edited by hand to something else leaves the
// default and the other options alone.
TEST(SavedConsoleOptions, SavedChoicesComeBackAndBadOnesFallBack) {
    testing::TempFolder folder;
    const auto path = folder.path() / "engine_config.json";
    const std::pair<const char*, Json> saved[] = {
        {"scheme", "GREEN"},     {"pieces", "2D ORIGINAL"}, {"indicator", "SQUARE"},      {"led_level", "DIM"},
        {"beep_level", "LOUD"},  {"notation", "LETTERS"},   {"board_view", "MAXIMIZED"},
    };
    for (const auto& [key, value] : saved) save_ui_setting(path, key, value);
    Json ui = read_engine_config(path)["ui"];
    ConsoleOptions options = saved_console_options(ui);
    EXPECT_EQ(options.scheme, "GREEN");
    EXPECT_EQ(options.pieces, "2D ORIGINAL");
    EXPECT_EQ(options.indicator, "SQUARE");
    EXPECT_EQ(options.led_level, "DIM");
    EXPECT_EQ(options.beep_level, BeepLevel::loud);
    EXPECT_EQ(options.notation, "LETTERS");
    EXPECT_EQ(saved_board_view(ui), "MAXIMIZED");

    const std::pair<const char*, Json> bad[] = {
        {"scheme", "PINK"}, {"pieces", 3}, {"beep_level", "VERY LOUD"}, {"board_view", nullptr},
    };
    for (const auto& [key, value] : bad) save_ui_setting(path, key, value);
    ui = read_engine_config(path)["ui"];
    options = saved_console_options(ui);
    const ConsoleOptions defaults;
    EXPECT_EQ(options.scheme, defaults.scheme);
    EXPECT_EQ(options.pieces, defaults.pieces);
    EXPECT_EQ(options.beep_level, defaults.beep_level);
    EXPECT_EQ(saved_board_view(ui), "STANDARD");
    EXPECT_EQ(options.notation, "LETTERS") << "the good values stay";
}

}  // namespace
}  // namespace kx
