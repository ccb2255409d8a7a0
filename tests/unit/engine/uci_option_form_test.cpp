/*
 * Checks how UCI option lines become rows of an options form and how edited rows turn back into
 * values to send. Text goes through parse_options, and option_rows joins the result with the
 * values already applied. The rows then feed changed_values, option_values_json and default_value.
 * Values and rows are matched by position, so each value list here keeps the order of the option
 * lines.
 */
#include "core/engine/uci_option_form.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// EXPECT reports a wrong row count without stopping the test, so the empty case returns a default
// row instead of indexing past the end.
OptionRow only_row(const std::string& line, const AppliedOptions& applied = {}) {
    const std::vector<OptionRow> rows = option_rows(parse_options(line + "\n"), applied);
    EXPECT_EQ(rows.size(), 1u) << line;
    return rows.empty() ? OptionRow{} : rows[0];
}

// An applied value wins over the engine's default, which in turn wins over a fallback by type.
TEST(UciOptionForm, RowsStartWhereTheirRuleSays) {
    struct Case {
        const char* line;
        AppliedOptions applied;
        OptionControl control;
        OptionValue value;
    };
    // Fallbacks: a check without a default is off, the unreadable spin default "x" gives the
    // minimum -50, and a combo without a default takes its first var, Solid. A check default is
    // read without regard to case, so YES means true.
    const Case cases[] = {
        {"option name Ponder type check default true", {}, OptionControl::check, true},
        {"option name Ponder type check default YES", {}, OptionControl::check, true},
        {"option name Ponder type check default false", {{"Ponder", true}}, OptionControl::check, true},
        {"option name Ponder type check", {}, OptionControl::check, false},
        {"option name Hash type spin default 16 min 1 max 33554432", {}, OptionControl::spin, 16LL},
        {"option name Hash type spin default 16 min 1 max 1024", {{"Hash", 256LL}}, OptionControl::spin, 256LL},
        {"option name Contempt type spin default x min -50 max 50", {}, OptionControl::spin, -50LL},
        {"option name Style type combo default Normal var Solid var Normal", {}, OptionControl::combo, std::string("Normal")},
        {"option name Style type combo var Solid var Normal", {}, OptionControl::combo, std::string("Solid")},
        {"option name Book File type string default <empty>", {}, OptionControl::string, std::string("")},
        {"option name Book File type string default book.bin", {{"Book File", std::string("x.bin")}},
         OptionControl::string, std::string("x.bin")},
        {"option name Clear Hash type button", {}, OptionControl::button, std::string("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const OptionRow row = only_row(c.line, c.applied);
        EXPECT_EQ(row.control, c.control);
        EXPECT_EQ(row.value, c.value);
    }
}

TEST(UciOptionForm, SpinRangesAndSteps) {
    // Without min and max the row takes the two UNBOUNDED_SPIN limits, and that wide range gets
    // the step 100.
    const OptionRow unbounded = only_row("option name Skill type spin default 3");
    EXPECT_EQ(std::make_tuple(unbounded.low, unbounded.high, unbounded.step),
              std::make_tuple(UNBOUNDED_SPIN_LOW, UNBOUNDED_SPIN_HIGH, 100LL));
    // The step grows with the range, and each limit still belongs to the smaller step: from 0, a
    // maximum of 100 gives 1, 101 and 1000 give 10, and 1001 gives 100.
    EXPECT_EQ(only_row("option name A type spin default 1 min 0 max 100").step, 1);
    EXPECT_EQ(only_row("option name A type spin default 1 min 0 max 101").step, 10);
    EXPECT_EQ(only_row("option name A type spin default 1 min 0 max 1000").step, 10);
    EXPECT_EQ(only_row("option name A type spin default 1 min 0 max 1001").step, 100);
}

TEST(UciOptionForm, ComboWithoutChoicesOffersTheCurrentValue) {
    EXPECT_EQ(only_row("option name Mode type combo default Fast").choices, std::vector<std::string>{"Fast"});
    // The presets depend on the whole name, ignoring case: LEVEL matches, Levels does not.
    EXPECT_TRUE(only_row("option name Level type string default 1").level_presets);
    EXPECT_TRUE(only_row("option name LEVEL type string").level_presets);
    EXPECT_FALSE(only_row("option name Levels type string").level_presets);
}

TEST(UciOptionForm, OnlyRealChangesAreSent) {
    const UciOptions options = parse_options(
        "option name Ponder type check default true\n"
        "option name Hash type spin default 16 min 1 max 1024\n"
        "option name Book File type string default <empty>\n"
        "option name Clear Hash type button\n");
    const AppliedOptions applied{{"Hash", 64LL}};
    const std::vector<OptionRow> rows = option_rows(options, applied);
    ASSERT_EQ(rows.size(), 4u);
    // Hash starts from its applied 64, so 64 counts as unchanged although the engine's default is
    // 16.
    const std::vector<OptionValue> unchanged{true, 64LL, std::string(""), std::string("")};
    EXPECT_TRUE(changed_values(rows, unchanged, options, applied).empty());
    // Going back to 16 is a change because the comparison is with the applied 64, not with the
    // default. The button keeps its empty text, which leaves three changes from four rows.
    const std::vector<OptionValue> edited{false, 16LL, std::string("a.bin"), std::string("")};
    const auto changes = changed_values(rows, edited, options, applied);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].name, "Ponder");
    EXPECT_EQ(changes[0].value, OptionValue(false));
    EXPECT_EQ(changes[1].value, OptionValue(16LL));
    // The button has no entry in the JSON even though it has a place in the value list.
    EXPECT_EQ(option_values_json(rows, edited), Json::parse(R"({"Ponder": false, "Hash": 16, "Book File": "a.bin"})"));
}

TEST(UciOptionForm, DefaultsFollowTheRowsRule) {
    const UciOptions options = parse_options(
        "option name Ponder type check default true\n"
        "option name Hash type spin default 16 min 1 max 1024\n"
        "option name Odd type spin default many min 1 max 9\n"
        "option name Style type combo default Normal var Solid var Normal\n");
    const std::vector<OptionRow> rows = option_rows(options, {{"Ponder", false}, {"Hash", 99LL}, {"Odd", 4LL}});
    // The declared defaults come back despite the applied values: Ponder true, Hash 16. Odd's
    // default "many" is no number, so the row's own value 4 stays, not the minimum 1.
    const std::vector<OptionValue> expected{true, 16LL, 4LL, std::string("Normal")};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(default_value(rows[i], options[i].option), expected[i]) << rows[i].name;
}

}  // namespace
}  // namespace kx
