#include "core/machine/display_line.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using LineKind = DisplayLine::Kind;

TEST(DisplayLineGrammar, ClaimsOutputAndLcdLinesAndLeavesTheRestToUci) {
    const struct {
        const char* line;
        bool claimed;
        LineKind kind;
        const char* name;
        std::optional<std::int64_t> value;
        const char* hex;
    } cases[] = {
        {"digit0 = 121", true, LineKind::output, "digit0", 121, ""},
        {"3.11 = 1", true, LineKind::output, "3.11", 1, ""},
        {"led12 = 0", true, LineKind::output, "led12", 0, ""},
        {"s7.13 = 1", true, LineKind::output, "s7.13", 1, ""},
        {"mem.486d = 12", true, LineKind::output, "mem.486d", 12, ""},
        {"a_b.C = -7", true, LineKind::output, "a_b.C", -7, ""},
        {"digit1 = 5 \t", true, LineKind::output, "digit1", 5, ""},
        {"lcd = 5", true, LineKind::output, "lcd", 5, ""},
        {"x = 9223372036854775807", true, LineKind::output, "x", INT64_MAX, ""},
        {"x = -9223372036854775808", true, LineKind::output, "x", INT64_MIN, ""},
        {"x = 9223372036854775808", true, LineKind::output, "x", std::nullopt, ""},
        {"x = -99999999999999999999999", true, LineKind::output, "x", std::nullopt, ""},
        {"lcd :lcd = 4142", true, LineKind::lcd, ":lcd", std::nullopt, "4142"},
        {"lcd dev = ", true, LineKind::lcd, "dev", std::nullopt, ""},
        {"lcd a=b = aBc  ", true, LineKind::lcd, "a=b", std::nullopt, "aBc"},
        {"lcd dev = 41 42", false, LineKind::lcd, "", std::nullopt, ""},
        {"lcd dev = 4G", false, LineKind::lcd, "", std::nullopt, ""},
        {"lcd  = 41", false, LineKind::lcd, "", std::nullopt, ""},
        {"lcd two words = 41", false, LineKind::lcd, "", std::nullopt, ""},
        {"digit0 = ", false, LineKind::output, "", std::nullopt, ""},
        {"digit0 = -", false, LineKind::output, "", std::nullopt, ""},
        {"digit0 = +5", false, LineKind::output, "", std::nullopt, ""},
        {"digit0 = 1.5", false, LineKind::output, "", std::nullopt, ""},
        {"digit0 = 0x10", false, LineKind::output, "", std::nullopt, ""},
        {"digit0 =5", false, LineKind::output, "", std::nullopt, ""},
        {"digit0  = 5", false, LineKind::output, "", std::nullopt, ""},
        {" digit0 = 5", false, LineKind::output, "", std::nullopt, ""},
        {"dig-it = 5", false, LineKind::output, "", std::nullopt, ""},
        {" = 5", false, LineKind::output, "", std::nullopt, ""},
        {"info depth 5 score cp 12 pv e2e4", false, LineKind::output, "", std::nullopt, ""},
        {"option name Hash type spin default 16 min 1 max 33554432", false, LineKind::output, "", std::nullopt, ""},
        {"bestmove e2e4", false, LineKind::output, "", std::nullopt, ""},
        {"readyok", false, LineKind::output, "", std::nullopt, ""},
        {"", false, LineKind::output, "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parse_display_line(c.line);
        ASSERT_EQ(parsed.has_value(), c.claimed);
        if (!parsed) continue;
        EXPECT_EQ(parsed->kind, c.kind);
        EXPECT_EQ(parsed->name, c.name);
        EXPECT_EQ(parsed->value, c.value);
        EXPECT_EQ(parsed->hex, c.hex);
    }
}

TEST(DisplayLineGrammar, DigitNumbers) {
    const struct {
        const char* name;
        const char* number;
    } cases[] = {{"digit0", "0"}, {"digit12", "12"}, {"digit007", "007"}, {"digit", ""},
                 {"digit1a", ""}, {"Digit1", ""},    {"xdigit1", ""},     {"digit.1", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digit_number_of(c.name), c.number);
    }
}

}  // namespace
}  // namespace kx
