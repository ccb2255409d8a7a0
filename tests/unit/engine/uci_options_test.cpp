/*
 * Checks the reading of UCI option lines and the writing of setoption commands. parse_option_line
 * splits one line into a name and an option record, or yields nothing when the line does not fit.
 * parse_options runs over an engine's whole answer, skips the lines that do not fit and keeps one
 * entry per name, which find_option looks up. setoption_command goes the other way, from a name,
 * an option and a value to the text for the engine.
 */
#include "core/engine/uci_options.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The optional fields keep "absent" apart from "empty": an empty default_value means the line has
// the word default with nothing or <empty> after it, while nullopt means it has no default at all.
struct OptionCase {
    std::string line;
    std::string name;
    std::string type;
    std::optional<std::string> default_value;
    std::optional<long long> min;
    std::optional<long long> max;
    std::vector<std::string> var;
};

class OptionLine : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionLine, YieldsItsRecord) {
    const OptionCase& expected = GetParam();
    const auto parsed = parse_option_line(expected.line);
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(parsed) << expected.line;
    EXPECT_EQ(parsed->name, expected.name);
    EXPECT_EQ(parsed->option.type, expected.type);
    EXPECT_EQ(parsed->option.default_value, expected.default_value);
    EXPECT_EQ(parsed->option.min, expected.min);
    EXPECT_EQ(parsed->option.max, expected.max);
    EXPECT_EQ(parsed->option.var, expected.var);
    // The record keeps the source line without trailing spaces and carriage return: the Debug Log
    // File case, which ends in a space and \r, is stored up to the word "default".
    EXPECT_EQ(parsed->option.line, std::string(expected.line.substr(0, expected.line.find_last_not_of(" \r") + 1)));
}

// Keywords are matched without regard to case and the type is stored in lower case, so TYPE CHECK
// gives "check". A repeated var is kept once: Always, Always, Fail High, Never gives three
// choices. Names, defaults and choices may contain spaces; the double space inside "Wide  Gaps"
// survives while the spaces around the name go. An unreadable number costs just its own field:
// "min x max 9" has no minimum but still a maximum of 9.
INSTANTIATE_TEST_SUITE_P(
    Lines, OptionLine,
    ::testing::Values(
        OptionCase{"option name Hash type spin default 16 min 1 max 33554432", "Hash", "spin", "16", 1, 33554432, {}},
        OptionCase{"option name ContemptDrawPenalty type spin default 12 min -300 max 300",
                   "ContemptDrawPenalty",
                   "spin",
                   "12",
                   -300,
                   300,
                   {}},
        OptionCase{"option name Clear Hash type button", "Clear Hash", "button", std::nullopt, {}, {}, {}},
        OptionCase{"option name SyzygyPath type string default <empty>", "SyzygyPath", "string", "", {}, {}, {}},
        OptionCase{"option name Syzygy type string default <EMPTY>", "Syzygy", "string", "", {}, {}, {}},
        // A default written as nothing at all, as one widespread engine does.
        OptionCase{"option name Debug Log File type string default \r", "Debug Log File", "string", "", {}, {}, {}},
        OptionCase{"option name Book File type string default my books/main.bin",
                   "Book File",
                   "string",
                   "my books/main.bin",
                   {},
                   {},
                   {}},
        OptionCase{"option name NullMove Pruning type combo default Always var Always var Fail High var Never",
                   "NullMove Pruning",
                   "combo",
                   "Always",
                   {},
                   {},
                   {"Always", "Fail High", "Never"}},
        OptionCase{"option name Mobility (Middle Game) type spin default 100 min 0 max 200",
                   "Mobility (Middle Game)",
                   "spin",
                   "100",
                   0,
                   200,
                   {}},
        OptionCase{"OPTION NAME Ponder TYPE CHECK default false", "Ponder", "check", "false", {}, {}, {}},
        // The name is the shortest text that a " type <kind>" follows.
        OptionCase{
            "option name Piece type bonus type spin default 1 min 0 max 5", "Piece type bonus", "spin", "1", 0, 5, {}},
        OptionCase{"option   name  Wide  Gaps  type   spin default 3 min x max 9",
                   "Wide  Gaps",
                   "spin",
                   "3",
                   std::nullopt,
                   9,
                   {}},
        OptionCase{"option name Level type spin min 1 max 8", "Level", "spin", std::nullopt, 1, 8, {}}));

TEST(OptionLine, OtherLinesYieldNothing) {
    // These fail for different reasons: another keyword, no name before the type, the unknown kind
    // float, the word "name" left out, and an option text that does not start the line.
    for (const char* line : {"id name Stockfish 15.1", "option name type spin default 1", "option name Foo type float",
                             "option Foo type check", "info string option name X type check", ""}) {
        EXPECT_FALSE(parse_option_line(line)) << line;
    }
}

TEST(Options, KeepTheEngineOrderAndReplaceARepeatedNameInPlace) {
    const UciOptions options = parse_options(
        "id name Test\n"
        "option name Hash type spin default 16 min 1 max 64\n"
        "option name Ponder type check default false\n"
        "garbage line\n"
        "option name Hash type spin default 32 min 1 max 128\n"
        "uciok\n");
    ASSERT_EQ(options.size(), 2u);
    // The second Hash line overwrites the first record at index 0, giving default 32 and maximum
    // 128, and Ponder stays at index 1.
    EXPECT_EQ(options[0].name, "Hash");
    EXPECT_EQ(options[0].option.default_value, "32");
    EXPECT_EQ(options[0].option.max, 128);
    EXPECT_EQ(options[1].name, "Ponder");
    EXPECT_NE(find_option(options, "Ponder"), nullptr);
    // Keywords ignore case when parsed, but the lookup by name does not.
    EXPECT_EQ(find_option(options, "ponder"), nullptr);
}

TEST(Options, SetoptionCommands) {
    const UciOption spin{"spin", "", "1", 1, 8, {}};
    const UciOption check{"check", "", "false", {}, {}, {}};
    const UciOption button{"button", "", {}, {}, {}, {}};
    const UciOption text{"string", "", "", {}, {}, {}};
    struct Case {
        // A reference to one of the locals above, which outlive the array of cases.
        const UciOption& option;
        std::optional<OptionValue> value;
        std::string expected;
    };
    // The value is written as given, without being held to the option's range: -3 goes out
    // although the minimum is 1. A button drops its value, and a missing value leaves out the
    // "value" part for a spin as well.
    const Case cases[] = {
        {spin, OptionValue(7LL), "setoption name Skill Level value 7"},
        {spin, OptionValue(-3LL), "setoption name Skill Level value -3"},
        {check, OptionValue(true), "setoption name Skill Level value true"},
        {check, OptionValue(false), "setoption name Skill Level value false"},
        {text, OptionValue(std::string("C:/books/a b.bin")), "setoption name Skill Level value C:/books/a b.bin"},
        {button, OptionValue(true), "setoption name Skill Level"},
        {spin, std::nullopt, "setoption name Skill Level"},
    };
    for (const Case& c : cases) EXPECT_EQ(setoption_command("Skill Level", c.option, c.value), c.expected);
}

}  // namespace
}  // namespace kx
