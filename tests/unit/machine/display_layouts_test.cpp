#include "core/machine/display_layouts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class LayoutTables : public ::testing::Test {
protected:
    testing::TempFolder folder;
    fs::path file = folder.path() / DISPLAY_LAYOUTS_FILE;

    DisplayLayouts read(const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
        return read_display_layouts(file);
    }
};

TEST_F(LayoutTables, ReadsAnEntryWithItsDefaults) {
    const DisplayLayouts layouts = read(R"({"machines": {
        "MM5": {"fields": [["digit0", "digit1"], ["digit4"]],
                "separators": [{"after": "digit1", "lamps": ["0.7"], "glyph": ":", "colour": "red"}],
                "validated": true},
        "milano": {"fields": [["digit0"]], "kind": "led16seg"}}})");
    DigitLayout mm5;
    mm5.fields = {{"digit0", "digit1"}, {"digit4"}};
    mm5.separators = {{"digit1", {"0.7"}, ":"}};
    mm5.validated = true;
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts.at("mm5"), mm5);
    EXPECT_EQ(layouts.at("milano").kind, "led16seg");
    EXPECT_FALSE(layouts.at("milano").validated);
}

TEST_F(LayoutTables, UnusableFilesAndEntriesGiveNothing) {
    const struct {
        const char* name;
        const char* text;
        std::size_t entries;
    } cases[] = {
        {"empty file", "", 0},
        {"not json", "{machines", 0},
        {"not an object", "[]", 0},
        {"no machines", "{}", 0},
        {"machines not an object", R"({"machines": []})", 0},
        {"entry not an object", R"({"machines": {"a": 1, "b": {}}})", 1},
        {"field not a list of names", R"({"machines": {"a": {"fields": [["digit0", 3]]}, "b": {}}})", 1},
        {"separator without glyph", R"({"machines": {"a": {"separators": [{"after": "digit0"}]}}})", 0},
        {"kind not text", R"({"machines": {"a": {"kind": 16}}})", 0},
        {"bad bytes", "{\"machines\": {\"a\xff\": {}}}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text).size(), c.entries);
    }
    EXPECT_TRUE(read_display_layouts(folder.path() / "missing.json").empty());
}

TEST_F(LayoutTables, KindsOfDigits) {
    const struct {
        const char* kind;
        bool seven;
        int width;
    } cases[] = {{"led7seg", true, 14},           {"led7seg_dp", true, 14}, {"led8seg", true, 14},
                 {"led16seg", false, 16},         {"led14seg", false, 14},  {"vfd16", false, 16},
                 {"", false, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        DigitLayout layout;
        layout.kind = c.kind;
        EXPECT_EQ(layout.seven_segment(), c.seven);
        if (!c.seven) {
            EXPECT_EQ(layout.alphanumeric_width(), c.width);
        }
    }
}

TEST_F(LayoutTables, LookupByMachineKeyHonoursValidation) {
    const DisplayLayouts layouts = read(R"({"machines": {"mm5": {"validated": true}, "milano": {"validated": 1}}})");
    EXPECT_TRUE(digit_layout_in(layouts, "MM5").has_value());
    EXPECT_FALSE(digit_layout_in(layouts, "milano").has_value());
    EXPECT_TRUE(digit_layout_in(layouts, "milano", false).has_value());
    EXPECT_FALSE(digit_layout_in(layouts, "polgar", false).has_value());
}

TEST(ShippedLayoutTables, AnEmptyTableReadsEveryMachineByTheGeneralRules) {
    EXPECT_FALSE(digit_layout_of("mm5").has_value());
    EXPECT_FALSE(digit_layout_of("mm5", false).has_value());
}

}  // namespace
}  // namespace kx
