/*
 * Feeds recorded output lines to MachineDisplay and checks which texts it shows, when, and what it
 * logs. Each line sets the hand-driven clock and goes through note(); digits, LCD memory and
 * segment lamps then have to hold still for a while before their text stands and enters the
 * history. Reading matters as well: text() and history() judge by the clock at the moment of the
 * call, so a test moves `now` forward before it looks. reset() clears what was recorded but keeps
 * the machine's settings.
 */
#include "core/machine/machine_display.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/display_values.h"

namespace kx {
namespace {

using testing::ddram_hex;
using testing::seg14;
using testing::seg16;
using Texts = std::vector<std::string>;

std::string line(const std::string& name, std::int64_t value) { return name + " = " + std::to_string(value); }

// A display on a hand-driven clock, fed from recordings of (seconds, line).
class Recorded : public ::testing::Test {
protected:
    double now = 0.0;
    // The clock reads `now` through `this`, so an assignment moves the display's time without any
    // waiting.
    MachineDisplay display{[this] { return now; }};

    struct Step {
        double time;
        std::string line;
    };

    // Leaves the clock at the last step, when the text has not yet settled; a caller has to move
    // `now` on. Each line must be claimed, so play() is not for lines the display should refuse.
    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            now = step.time;
            EXPECT_TRUE(display.note(step.line)) << step.line;
        }
    }

    // Every row written digit by digit, 10 ms apart, starting at `start`, with `name(i)`.
    std::vector<Step> row(double start, const std::vector<std::int64_t>& values, const std::string& prefix = "digit") {
        std::vector<Step> steps;
        for (std::size_t i = 0; i < values.size(); ++i) {
            steps.push_back({start + 0.01 * static_cast<double>(i), line(prefix + std::to_string(i), values[i])});
        }
        return steps;
    }

    Texts history_texts() {
        Texts texts;
        for (const auto& entry : display.history()) texts.push_back(entry.text);
        return texts;
    }
};

// One bit per segment, a to g from bit 0: 6 = 2 + 4 lights b and c, a "1", and 121 = 1 + 8 + 16 +
// 32 + 64 lights a, d, e, f and g, an "E". Adding 128 lights the point.
const std::int64_t S7_E = 121, S7_2 = 91, S7_4 = 102, S7_7 = 7, S7_6 = 125, S7_1 = 6, S7_0 = 63, S7_5 = 109;

TEST_F(Recorded, MultiplexedRowStandsOnlyAfterHoldingStill) {
    play(row(0.0, {S7_E, S7_2, S7_E, S7_4}));
    now = 0.105;
    EXPECT_EQ(display.text(), "");
    EXPECT_EQ(display.current_text(), "E2E4");
    EXPECT_TRUE(display.history().empty());
    now = 0.115;
    EXPECT_EQ(display.text(), "E2E4");
    ASSERT_EQ(display.history().size(), 1u);
    EXPECT_DOUBLE_EQ(display.history()[0].time, 0.03);
    EXPECT_EQ(display.digit_kind(), "7seg");
    EXPECT_TRUE(display.has_display());
    EXPECT_FALSE(display.has_lcd());
}

// The last rewrite is at 0.14, so the text is due between 0.215 and 0.225. If only changed values
// counted, it would have stood long before.
TEST_F(Recorded, ARewrittenDigitWithTheSameValueStillDelaysSettling) {
    play(row(0.0, {S7_E, S7_2, S7_E, S7_4}));
    play({{0.07, line("digit0", S7_E)}, {0.14, line("digit0", S7_E)}});
    now = 0.215;
    EXPECT_EQ(display.text(), "");
    now = 0.225;
    EXPECT_EQ(display.text(), "E2E4");
}

// Nothing reads the display between the rows, so the first write of a new row has to record the
// old one before replacing it. The third row repeats the second: no new entry appears, and the
// time stays 0.53.
TEST_F(Recorded, APreviousRowIsRecordedWhenTheNextBegins) {
    play(row(0.0, {S7_E, S7_2, S7_E, S7_4}));
    play(row(0.5, {S7_E, S7_7, S7_E, S7_5}));
    play(row(0.9, {S7_E, S7_7, S7_E, S7_5}));
    now = 2.0;
    EXPECT_EQ(history_texts(), (Texts{"E2E4", "E7E5"}));
    EXPECT_DOUBLE_EQ(display.history()[1].time, 0.53);
}

// Digits 4, E, 2, E read "4E2E" upwards and "E2E4" downwards, and the move wins. "1212" and "2121"
// are equally likely, so the direction stays open and the text is shown upwards. Without the
// reset, a direction decided in one case would hold for the next.
TEST_F(Recorded, ReadingDirectionIsDecidedOnceByTheMoreLikelyText) {
    const struct {
        const char* name;
        std::vector<std::int64_t> digits;  // digit0 first
        const char* text;
        ReadingDirection direction;
    } cases[] = {
        {"ascending", {S7_E, S7_2, S7_E, S7_4}, "E2E4", ReadingDirection::ascending},
        {"descending", {S7_4, S7_E, S7_2, S7_E}, "E2E4", ReadingDirection::descending},
        {"undecided", {S7_1, S7_2, S7_1, S7_2}, "1212", ReadingDirection::undecided},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display.reset();
        play(row(0.0, c.digits));
        now = 1.0;
        EXPECT_EQ(display.text(), c.text);
        EXPECT_EQ(display.reading(), c.direction);
    }
}

TEST_F(Recorded, ADecidedDirectionHoldsForLaterRows) {
    play(row(0.0, {S7_E, S7_2, S7_E, S7_4}));
    play(row(1.0, {S7_4, S7_E, S7_2, S7_E}));  // reads better backwards, but the direction stands
    now = 2.0;
    EXPECT_EQ(display.text(), "4E2E");
    EXPECT_EQ(display.reading(), ReadingDirection::ascending);
    display.reset();
    play(row(0.0, {S7_4, S7_E, S7_2, S7_E}));
    now = 1.0;
    EXPECT_EQ(display.text(), "E2E4");
    EXPECT_EQ(display.reading(), ReadingDirection::descending);
}

TEST_F(Recorded, DigitRowsOfEachKind) {
    const auto s16 = [](const char* shape) { return seg16(shape); };
    // The same shape has to read as 5 in the move "E2E5" and as S in the word "BORIS", so the
    // neighbours decide.
    const std::int64_t E16 = s16("A1 A2 D1 D2 E F G1 G2"), TWO16 = s16("A1 A2 B D1 D2 E G1 G2"),
                       FIVE_S16 = s16("A1 A2 C D1 D2 F G1 G2"), B16 = s16("A1 A2 B C D1 D2 G2 I L"),
                       O16 = s16("A1 A2 B C D1 D2 E F"), R16 = s16("A1 A2 B E F G1 G2 M"), I16 = s16("I L");
    // The kind comes from lamp names as well as digit values. Lamp "2.15" proves sixteen lamps
    // even at value 0, "0.12" proves thirteen and is taken as fourteen, and "1.11" proves twelve,
    // which no table covers, so no text is shown. In the sorting case, order by name would put
    // digit10 before digit2 and give "E42E"; gaps in the numbering leave no blanks.
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* text;
        const char* kind;
    } cases[] = {
        {"seven-segment with points",
         {{0.0, line("digit0", S7_1 | 128)}, {0.01, line("digit1", S7_2)}, {0.02, line("digit2", S7_0)}},
         "1.20", "7seg"},
        {"sixteen-segment move with the shape of 5 and S",
         {{0.0, "2.15 = 0"}, {0.0, line("digit0", E16)}, {0.01, line("digit1", TWO16)}, {0.02, line("digit2", E16)},
          {0.03, line("digit3", FIVE_S16)}},
         "E2E5", "16seg"},
        {"sixteen-segment word",
         {{0.0, line("digit0", B16)}, {0.01, line("digit1", O16)}, {0.02, line("digit2", R16)},
          {0.03, line("digit3", I16)}, {0.04, line("digit4", FIVE_S16)}},
         "BORIS", "16seg"},
        {"sixteen-segment with a point bit",
         {{0.0, line("digit0", E16 | (1 << 16))}, {0.01, line("digit1", TWO16)}}, "E.2", "16seg"},
        {"fourteen-segment that has shown only thirteen lamps",
         {{0.0, "0.12 = 1"}, {0.01, "0.12 = 0"}, {0.02, line("digit0", seg14("A B E F G1 G2"))},
          {0.03, line("digit1", seg14("D E F"))}, {0.04, line("digit2", seg14("A B C E F G1 G2"))},
          {0.05, line("digit3", seg14("H J L"))}},
         "PLAY", "14seg"},
        {"fourteen-segment known from its values",
         {{0.0, line("digit0", seg14("H J K M"))}, {0.01, line("digit1", seg14("A B C D E F"))}}, "XO", "14seg"},
        {"sixteen-segment only from lamp names", {{0.0, "1.15 = 1"}, {0.01, line("digit1", seg16("B C"))}}, "1",
         "16seg"},
        {"ten bits: a coding no table covers", {{0.0, line("digit0", 0x3FF)}, {0.01, line("digit1", 6)}}, "",
         "unknown"},
        {"twelve lamps", {{0.0, "1.11 = 1"}, {0.01, line("digit1", S7_2)}}, "", "unknown"},
        {"digits sorted by number, not by name",
         {{0.0, line("digit10", S7_4)}, {0.01, line("digit9", S7_E)}, {0.02, line("digit2", S7_2)},
          {0.03, line("digit1", S7_E)}},
         "E2E4", "7seg"},
        {"negative and unknown values", {{0.0, line("digit0", -8)}, {0.01, line("digit1", 3)}}, " #", "7seg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display.reset();
        play(c.steps);
        now = 1.0;
        EXPECT_EQ(display.text(), c.text);
        EXPECT_EQ(display.digit_kind(), c.kind);
    }
}

// Hiding the digits affects the text and the history only; the raw values are still stored.
TEST_F(Recorded, UnreadableDigitsShowNothingButAreStillClaimed) {
    display.set_unreadable_digits(true);
    play(row(0.0, {S7_E, S7_2, S7_E, S7_4}));
    now = 1.0;
    EXPECT_EQ(display.text(), "");
    EXPECT_TRUE(display.has_display());
    EXPECT_TRUE(display.history().empty());
    EXPECT_EQ(display.values().at("digit3"), S7_4);
}

// The prefix must stand at the start, in either case: "feagv2" and "FEAS" match, but "xfeag" does
// not, and "fea" is too short.
TEST(DigitsUnreadable, ByMachineKeyPrefix) {
    const struct {
        const char* machine;
        bool unreadable;
    } cases[] = {{"feag", true},   {"feagv2", true}, {"FEAS", true},  {"fpres", true}, {"fex68km3", true},
                 {"fea", false},   {"mm5", false},   {"xfeag", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        EXPECT_EQ(digits_unreadable(c.machine), c.unreadable);
    }
}

DigitLayout clock_layout(const std::string& kind = "led7seg") {
    DigitLayout layout;
    layout.fields = {{"digit0", "digit1", "digit2", "digit3"}, {"digit4", "digit5", "digit6"}};
    // Each separator follows its digit and is lit if any of its lamps is: p2 alone is enough for
    // the point. A dark colon leaves a space, a dark point leaves nothing.
    layout.separators = {{"digit4", {"colon"}, ":"}, {"digit1", {"p1", "p2"}, "."}};
    layout.kind = kind;
    layout.validated = true;
    return layout;
}

// Two blanks part the fields. With only digit4 seen, the text is four blanks, the gap of two, "1",
// one blank for the dark colon and two for the unseen digits: ten characters. The point bit, 128,
// on digit0 is ignored because the layout names the point lamps.
TEST_F(Recorded, ALayoutDecidesFieldsAndSeparators) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* text;
    } cases[] = {
        {"colon lit",
         {{0, line("digit0", S7_E)}, {0, line("digit1", S7_7)}, {0, line("digit2", S7_E)}, {0, line("digit3", S7_6)},
          {0, line("digit4", S7_1)}, {0, line("digit5", S7_0)}, {0, line("digit6", S7_0)}, {0, "colon = 1"}},
         "E7E6  1:00"},
        {"colon dark, the point bit ignored, a point lamp lit",
         {{0, line("digit0", S7_E | 128)}, {0, line("digit1", S7_7)}, {0, line("digit2", S7_E)},
          {0, line("digit3", S7_6)}, {0, line("digit4", S7_1)}, {0, line("digit5", S7_0)},
          {0, line("digit6", S7_0)}, {0, "colon = 0"}, {0, "p2 = 1"}},
         "E7.E6  1 00"},
        {"digits never seen read as blank", {{0, line("digit4", S7_1)}}, "      1   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display.reset();
        display.set_digit_layout(clock_layout());
        play(c.steps);
        now = 1.0;
        EXPECT_EQ(display.text(), c.text);
    }
}

// Beside the digit "5" the first field must read as a square, while the second must read its
// closed ring as the letter O to give "PO".
TEST_F(Recorded, AnAlphanumericLayoutResolvesEachFieldOnItsOwn) {
    DigitLayout layout;
    layout.fields = {{"digit0", "digit1"}, {"digit2", "digit3"}};
    layout.kind = "led16seg";
    display.set_digit_layout(layout);
    display.set_unreadable_digits(true);  // the layout wins
    play({{0, line("digit0", seg16("A1 A2 D1 D2 E F G1 G2"))},
          {0, line("digit1", seg16("A1 A2 C D1 D2 F G1 G2"))},
          {0, line("digit2", seg16("A1 A2 B E F G1 G2"))},
          {0, line("digit3", seg16("A1 A2 B C D1 D2 E F"))}});
    now = 1.0;
    EXPECT_EQ(display.text(), "E5  PO");
}

// The device ":z" is not shown, yet its write at 0.06 restarts the wait and gives the entry its
// time. The first text was replaced after 0.05 s and so is not recorded.
TEST_F(Recorded, LcdShowsTheFirstDeviceOnceItsRamHeldStill) {
    play({{0.0, "lcd :lcd = " + ddram_hex("THINKING", "E2-E4")},
          {0.05, "lcd :lcd = " + ddram_hex("  MOVE  ", "E7-E5")},
          {0.06, "lcd :z = " + ddram_hex("OTHER")}});
    now = 0.20;
    EXPECT_TRUE(display.lcd_rows().empty());
    EXPECT_TRUE(display.has_lcd());
    now = 0.21;
    EXPECT_EQ(display.lcd_rows(8), (Texts{"  MOVE  ", "E7-E5   "}));
    ASSERT_EQ(display.history().size(), 1u);
    EXPECT_EQ(display.history()[0].text, "MOVE | E7-E5");
    EXPECT_DOUBLE_EQ(display.history()[0].time, 0.06);
    EXPECT_EQ(display.lcd_rows(16)[0].size(), 16u);

    // An odd number of hex digits is claimed but gives no rows, and the old text must not linger.
    play({{1.0, "lcd :lcd = 415"}});
    now = 2.0;
    EXPECT_TRUE(display.lcd_rows().empty());
    play({{3.0, "lcd :lcd = 0041005C"}});
    now = 4.0;
    EXPECT_EQ(display.lcd_rows(), (Texts{"\u25AAA\u25AA\u00A5"}));
}

TEST_F(Recorded, SegmentLineAmongTheLamps) {
    const std::vector<int> rows = {7, 6, 5, 4};
    const std::vector<int> columns = {13, 15, 18, 12, 17, 14, 16};
    // The order of the rows gives the places from left to right, and the order of the columns
    // gives the segments from bit 0. A "1" in the first place, value 6, thus lights s7.15 and
    // s7.18.
    display.set_segment_line(rows, columns);
    // Lights row r's segments for `value`.
    const auto lamps = [&](double time, int row, std::int64_t value) {
        std::vector<Step> steps;
        for (int n = 0; n < 7; ++n) {
            steps.push_back({time, "s" + std::to_string(row) + "." + std::to_string(columns[n]) + " = " +
                                       std::to_string((value >> n) & 1)});
        }
        return steps;
    };
    play(lamps(0.0, 7, S7_1));
    play(lamps(0.05, 6, S7_2));
    play({{0.06, "s9.13 = 1"}, {0.1, "s7.13 = 0"}});  // not part of the line; unchanged lamp
    // Unlike digits, lamps restart the wait only when they change, so it runs from 0.05: 0.195 s
    // is too short, 0.205 s is enough.
    now = 0.245;
    EXPECT_EQ(display.segment_line(), "");
    now = 0.255;
    EXPECT_EQ(display.segment_line(), "12");
    EXPECT_EQ(history_texts(), (Texts{"12"}));
    EXPECT_DOUBLE_EQ(display.history()[0].time, 0.05);

    play(lamps(1.0, 4, S7_0));
    // Row 5 was never lit and stays as a blank between lit places, whereas dark places at the end
    // were dropped from "12" above.
    now = 1.3;
    EXPECT_EQ(display.segment_line(), "12 0");

    // Without rows there is no segment line, even though the lamp values are still stored.
    display.set_segment_line({}, columns);
    EXPECT_EQ(display.segment_line(), "");
}

TEST_F(Recorded, SegmentLineWithItsOwnNamePattern) {
    // With row 2, columns 1 and 2 are segments b and c, so "seg1_2" and "seg2_2" make a "1".
    display.set_segment_line({2}, {0, 1, 2, 3, 4, 5, 6}, "seg{column}_{row}");
    play({{0.0, "seg1_2 = 1"}, {0.0, "seg2_2 = 1"}});
    now = 1.0;
    EXPECT_EQ(display.segment_line(), "1");
}

TEST_F(Recorded, LedsAndLampLog) {
    play({{0.0, "led0 = 1"}, {0.1, "led1 = 1"}, {0.2, "led0 = 1"}, {0.3, "led0 = 0"}, {0.4, "mem.486d = 12"},
          {0.5, "3.11 = 1"}});
    // Six lines give five events, as the second "led0 = 1" changes nothing. A position counts
    // events from the start, so 2 skips the first two, and one past the end gives an empty list.
    EXPECT_EQ(display.lamp_log_length(), 5u);
    EXPECT_EQ(display.lamp_events(2), (std::vector<LampEvent>{{0.3, "led0", 0}, {0.4, "mem.486d", 12}, {0.5, "3.11", 1}}));
    EXPECT_TRUE(display.lamp_events(9).empty());
    EXPECT_EQ(display.lamp_values("led"), (std::map<std::string, std::int64_t>{{"led0", 0}, {"led1", 1}}));
    EXPECT_EQ(display.lamp_values("mem."), (std::map<std::string, std::int64_t>{{"mem.486d", 12}}));
    EXPECT_EQ(display.values().size(), 4u);
    EXPECT_FALSE(display.has_display());
    EXPECT_EQ(display.digit_kind(), "");
    now = 5.0;
    EXPECT_EQ(display.text(), "");
    EXPECT_TRUE(display.history().empty());
}

// The log holds 8000 events; going past that drops the oldest 2000 in one go, which leaves 6002
// after two more. Position 8000 still finds exactly the two new events, because positions count
// from the first event ever logged.
TEST_F(Recorded, LampLogDropsItsOldestInBlocksButPositionsStayValid) {
    for (int i = 0; i < 8000; ++i) display.note(line("led", i));
    EXPECT_EQ(display.lamp_events(0).size(), 8000u);
    const std::size_t position = display.lamp_log_length();
    display.note("led = -1");
    display.note("led = -2");
    EXPECT_EQ(display.lamp_log_length(), 8002u);
    const auto events = display.lamp_events(0);
    EXPECT_EQ(events.size(), 6002u);
    EXPECT_EQ(events.front().value, 2000);
    const auto since = display.lamp_events(position);
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].value, -1);
}

TEST_F(Recorded, HistoryKeepsTheLatestTextsAndPositionsStayValid) {
    const std::int64_t digits[] = {S7_0, S7_1, S7_2, 79, S7_4, S7_5, S7_6, S7_7, 127, 111};
    // Shows n as three digits, 60 as "060". The braces are evaluated before play() moves the
    // clock, so the three times share one base, and the previous number stands for a second.
    const auto show = [&](int n) {
        play({{now + 1.0, line("digit0", digits[n / 100 % 10])},
              {now + 1.01, line("digit1", digits[n / 10 % 10])},
              {now + 1.02, line("digit2", digits[n % 10])}});
    };
    for (int n = 0; n < 150; ++n) show(n);
    now += 1.0;
    const std::size_t position = display.history_length();
    EXPECT_EQ(position, 150u);
    for (int n = 150; n < 260; ++n) show(n);
    now += 1.0;
    // Of 260 texts the latest 200 remain, so the oldest is "060". Position 150 lies within them
    // and yields "150" to "259", while position 0 gives just what is kept.
    const auto kept = display.history();
    ASSERT_EQ(kept.size(), LOG_LIMIT);
    EXPECT_EQ(kept.front().text, "060");
    EXPECT_EQ(display.history_length(), 260u);
    const auto since = display.history_since(position);
    ASSERT_EQ(since.size(), 110u);
    EXPECT_EQ(since.front().text, "150");
    EXPECT_EQ(since.back().text, "259");
    EXPECT_EQ(display.history_since(0).size(), LOG_LIMIT);
    EXPECT_TRUE(display.history_since(1000).empty());
}

TEST_F(Recorded, BlankAndRepeatedTextsAreNotRecorded) {
    play(row(0.0, {S7_E, S7_2}));
    play(row(1.0, {0, 0}));
    play(row(2.0, {S7_E, S7_2}));
    play(row(3.0, {S7_E, S7_4}));
    // No line follows the last row, so history() itself has to notice that "E4" has stood. The
    // blank row in between does not make the second "E2" a new text.
    now = 4.0;
    EXPECT_EQ(history_texts(), (Texts{"E2", "E4"}));
    EXPECT_EQ(display.text(), "E4");
}

// Both texts stand at once. If a repeat were judged only by the latest entry, the two would take
// turns and each read would add more.
TEST_F(Recorded, ReadingTwoStandingDisplaysDoesNotRepeatThem) {
    play(row(0.0, {S7_E, S7_2}));
    play({{0.5, "lcd :lcd = " + ddram_hex("LEVEL 3")}});
    for (int read = 0; read < 5; ++read) {
        now += 1.0;
        (void)display.text();
        (void)display.lcd_rows();
        (void)display.history();
    }
    EXPECT_EQ(history_texts(), (Texts{"E2", "LEVEL 3"}));
}

TEST_F(Recorded, ResetForgetsAllButTheMachineSettings) {
    display.set_digit_layout(clock_layout());
    display.set_segment_line({1}, {1, 2, 3, 4, 5, 6, 7});
    play(row(0.0, {S7_E, S7_2, S7_E, S7_4}));
    play({{0.1, "led0 = 1"}, {0.2, "lcd x = 41"}});
    now = 1.0;
    ASSERT_FALSE(display.history().empty());
    display.reset();
    EXPECT_FALSE(display.has_display());
    EXPECT_FALSE(display.has_lcd());
    EXPECT_TRUE(display.values().empty());
    EXPECT_EQ(display.history_length(), 0u);
    EXPECT_EQ(display.lamp_log_length(), 0u);
    EXPECT_EQ(display.reading(), ReadingDirection::undecided);
    EXPECT_EQ(display.text(), "");
    EXPECT_EQ(display.segment_line(), "");
    // The machine's settings survive: its digit layout and its segment line.
    play({{2.0, line("digit4", S7_1)}, {2.0, "colon = 1"}, {2.0, "s1.2 = 1"}, {2.0, "s1.3 = 1"}});
    now = 3.0;
    EXPECT_EQ(display.text(), "      1:  ");
    EXPECT_EQ(display.segment_line(), "1");
}

// The refused lines must leave the log empty, and the oversized number must not overwrite digit0,
// so "E2" still stands.
TEST_F(Recorded, UciAndMalformedLinesChangeNothing) {
    play(row(0.0, {S7_E, S7_2}));
    const char* others[] = {"info depth 3 pv e2e4", "bestmove e2e4 ponder e7e5", "uciok", "digit0 = E",
                            "digit0 = 1e3", "lcd x = 4 1", "lcd x = zz", "led0 == 1", "led0 = 1 2", ""};
    for (const char* other : others) EXPECT_FALSE(display.note(other)) << other;
    EXPECT_TRUE(display.note("digit0 = 99999999999999999999"));  // claimed, nothing to record
    now = 1.0;
    EXPECT_EQ(display.text(), "E2");
    EXPECT_EQ(display.values().size(), 2u);
    EXPECT_EQ(display.lamp_log_length(), 0u);
}

}  // namespace
}  // namespace kx
