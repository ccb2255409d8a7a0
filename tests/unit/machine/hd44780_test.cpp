/*
 * Checks how HD44780 character codes and display memory become readable text. The tables go from
 * single codes to UTF-8 characters, from a hex dump of display memory to rows, and from a dump to
 * one trimmed line. Codes outside the byte range give "#", while a malformed dump gives no rows
 * and an empty line.
 */
#include "core/machine/hd44780.h"

#include <gtest/gtest.h>

#include "support/display_values.h"

namespace kx {
namespace {

using testing::ddram_hex;

TEST(Hd44780, CharacterRom) {
    const struct {
        int code;
        const char* character;
    } cases[] = {
        {0x00, "\u25AA"}, {0x07, "\u25AA"}, {0x08, " "},      {0x1F, " "},      {0x20, " "},      {0x41, "A"},
        {0x5C, "\u00A5"}, {0x7D, "}"},      {0x7E, "\u2192"}, {0x7F, "\u2190"}, {0x80, "#"},      {0xA0, "#"},
        {0xDF, "\u00B0"}, {0xE0, "\u03B1"}, {0xE7, "g"},      {0xE9, "#"},      {0xF5, "\u00FC"}, {0xFE, " "},
        {0xFF, "\u2588"}, {-1, "#"},        {256, "#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(decode_hd44780_char(c.code), c.character);
    }
}

TEST(Hd44780, DisplayRamToRows) {
    using Rows = std::vector<std::string>;
    // The second row starts at byte 64, not at byte 40: a cut after 66 bytes leaves "DE" of it,
    // while 80 hex digits hold just the 40 bytes of the first row.
    const std::string two_rows = ddram_hex("  E2-E4  ", "DEPTH 7");
    const struct {
        const char* name;
        std::string data;
        std::size_t width;
        Rows rows;
    } cases[] = {
        {"two rows cut to width", two_rows, 8, {"  E2-E4 ", "DEPTH 7 "}},
        {"one row when the second range is missing", two_rows.substr(0, 80), 4, {"  E2"}},
        {"partial second range", two_rows.substr(0, 2 * 66), 40, {std::string("  E2-E4") + std::string(33, ' '), "DE"}},
        {"lower-case hex", "61626364", 40, {"abcd"}},
        {"user-defined and yen", "00075C41", 40, {"\u25AA\u25AA\u00A5A"}},
        {"odd number of hex digits", "414", 40, {}},
        {"not hex", "41G1", 40, {}},
        {"empty", "", 40, {}},
        {"zero width keeps the row", "41", 0, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_hd44780(c.data, c.width), c.rows);
    }
}

// A blank row takes its separator with it, so "  MATE  " alone on the second row gives "MATE"
// without a leading bar.
TEST(Hd44780, LcdLineJoinsRowsAndStripsBlanksAndBars) {
    const struct {
        std::string data;
        const char* line;
    } cases[] = {
        {ddram_hex("  E2-E4  ", "DEPTH 7"), "E2-E4 | DEPTH 7"},
        {ddram_hex("", "  MATE  "), "MATE"},
        {ddram_hex("READY", ""), "READY"},
        {ddram_hex("|x|", ""), "x"},
        {ddram_hex("", ""), ""},
        {"zz", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(lcd_line(c.data), c.line);
    }
}

}  // namespace
}  // namespace kx
