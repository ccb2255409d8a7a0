/*
 * Runs a MatchClock through made-up move times and checks the time left, the moves to go and the
 * values meant for an engine's go command, then the texts that describe a time control.
 * record_move charges one side and returns true when that side has overstepped; otherwise it adds
 * the increment and, at the end of a period, the time of the next. The sides are counted
 * separately. The clock works in milliseconds, while the spec takes minutes and an increment in
 * seconds.
 */
#include "core/match/match_clock.h"

#include <gtest/gtest.h>

#include "core/match/match_settings.h"

namespace kx {
namespace {

using chess::BLACK;
using chess::WHITE;

// Plays `moves` moves of one side, each taking `each_ms`.
void play(MatchClock& clock, chess::Color side, int moves, std::int64_t each_ms = 1000) {
    // A failed ASSERT_FALSE leaves only this helper, not the test that called it.
    for (int i = 0; i < moves; ++i) ASSERT_FALSE(clock.record_move(side, each_ms)) << "move " << i + 1;
}

TEST(MatchClock, StartsFromTheFirstPeriod) {
    const MatchClock clock(TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2});
    // The state lists White's time, Black's time, White's moves to go and Black's; 5 minutes are
    // 300000 ms.
    EXPECT_EQ(clock.state(), (MatchClockState{300000, 300000, 40, 40}));
    const SearchClock go = clock.go_arguments(WHITE);
    EXPECT_EQ(go.wtime, 300000);
    EXPECT_EQ(go.btime, 300000);
    EXPECT_EQ(go.movestogo, 40);
    EXPECT_FALSE(go.winc);
    EXPECT_FALSE(go.binc);
}

TEST(MatchClock, EachPeriodAddsItsTimeAndStartsTheNextCount) {
    MatchClock clock(TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2});
    play(clock, WHITE, 39);
    EXPECT_EQ(clock.state().white_ms, 300000 - 39000);
    EXPECT_EQ(clock.go_arguments(WHITE).movestogo, 1);
    play(clock, WHITE, 1);
    // The 40th move closes the first period and the unspent time carries over: 300000 - 40000 +
    // 120000 = 380000.
    EXPECT_EQ(clock.state().white_ms, 300000 - 40000 + 120000);
    EXPECT_EQ(clock.go_arguments(WHITE).movestogo, 20);
    play(clock, WHITE, 20);
    // The second period of 20 moves has closed too, so 120000 has now been added twice.
    EXPECT_EQ(clock.state().white_ms, 300000 - 60000 + 240000);
    EXPECT_EQ(clock.go_arguments(WHITE).movestogo, 20);
    // Black's clock is its own.
    EXPECT_EQ(clock.state().black_ms, 300000);
    EXPECT_EQ(clock.state().black_to_go, 40);
}

TEST(MatchClock, NoFurtherMovesGiveTheRestOfTheGameOnce) {
    MatchClock clock(TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 0, .extra_minutes = 2});
    play(clock, BLACK, 40);
    EXPECT_EQ(clock.state().black_ms, 300000 - 40000 + 120000);
    // With extra_moves = 0 the count is unset rather than 0, and the 2 minutes are not added
    // again: 60 more moves of 1 s leave 320000.
    EXPECT_FALSE(clock.state().black_to_go);
    EXPECT_FALSE(clock.go_arguments(BLACK).movestogo);
    play(clock, BLACK, 60);
    EXPECT_EQ(clock.state().black_ms, 300000 - 100000 + 120000);
}

TEST(MatchClock, AWholeGameClockNeverSendsMovesToGo) {
    MatchClock clock(TimeControlSpec{.moves = 0, .minutes = 5});
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(clock.go_arguments(i % 2 ? BLACK : WHITE).movestogo);
        ASSERT_FALSE(clock.record_move(i % 2 ? BLACK : WHITE, 10));
    }
}

TEST(MatchClock, OversteppingByOneMillisecondLosesAndExactlyZeroDoesNot) {
    MatchClock clock(TimeControlSpec{.moves = 40, .minutes = 1, .increment_s = 2});
    EXPECT_FALSE(clock.record_move(WHITE, 60000));
    EXPECT_EQ(clock.state().white_ms, 2000);  // 0 left, then the increment
    // 60000 - 60001 would be -1, but the state and btime show 0. Black's count stays at 40, so the
    // overstepping move is not counted.
    EXPECT_TRUE(clock.record_move(BLACK, 60001));
    // An overstep sets the time to 0: no increment, no period change.
    EXPECT_EQ(clock.state(), (MatchClockState{2000, 0, 39, 40}));
    EXPECT_EQ(clock.go_arguments(WHITE).btime, 0);
}

TEST(MatchClock, TheIncrementGoesToBothSidesAfterEveryMove) {
    MatchClock clock(TimeControlSpec{.minutes = 2, .increment_s = 0.5});
    EXPECT_EQ(clock.go_arguments(BLACK).winc, 500);
    EXPECT_EQ(clock.go_arguments(BLACK).binc, 500);
    EXPECT_FALSE(clock.record_move(WHITE, 1200));
    EXPECT_EQ(clock.state().white_ms, 120000 - 1200 + 500);
}

// A spec with its two texts: the words use minutes and the PGN value seconds, so 2.5 minutes
// become 150. A second period appears only if the first has a move count and extra_minutes is not
// 0.
struct ClockWords {
    TimeControlSpec spec;
    const char* words;
    const char* pgn;
};

TEST(MatchClock, WordsAndPgnTimeControl) {
    const ClockWords cases[] = {
        {{.moves = 0, .minutes = 5}, "GAME / 5 MIN", "300"},
        {{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2},
         "40 MOVES / 5 MIN + 20 MOVES / 2 MIN",
         "40/300:20/120"},
        {{.moves = 40, .minutes = 5, .extra_moves = 0, .extra_minutes = 2}, "40 MOVES / 5 MIN + 2 MIN", "40/300:120"},
        {{.moves = 40, .minutes = 2.5, .extra_moves = 20, .extra_minutes = 0}, "40 MOVES / 2.5 MIN", "40/150"},
        {{.moves = 0, .minutes = 5, .extra_moves = 20, .extra_minutes = 2}, "GAME / 5 MIN", "300"},
        // The increment shows in the PGN value only.
        {{.moves = 0, .minutes = 3, .increment_s = 2}, "GAME / 3 MIN", "180+2"},
    };
    for (const ClockWords& c : cases) {
        EXPECT_EQ(MatchClock::describe(c.spec), c.words);
        EXPECT_EQ(MatchClock::pgn_time_control(c.spec), c.pgn);
    }
}

// Settings and their text. Unlike MatchClock::describe, describe_settings prints the increment,
// and it prints a first move count of 0 as it stands.
struct ConditionWords {
    MatchSettings settings;
    const char* words;
};

TEST(MatchSettings, ConditionInWords) {
    const ConditionWords cases[] = {
        {{.depth = 6}, "fixed depth 6"},
        {{.movetime_ms = 1000}, "1.0 s per move"},
        {{.movetime_ms = 1500}, "1.5 s per move"},
        {{.clock = TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2}},
         "40 moves in 5 min, then 20 in 2"},
        {{.clock = TimeControlSpec{.moves = 0, .minutes = 5}}, "0 moves in 5 min"},
        {{.clock = TimeControlSpec{.moves = 40, .minutes = 2.5, .extra_minutes = 1.5}},
         "40 moves in 2.5 min, then 0 in 1.5"},
        {{.clock = TimeControlSpec{.minutes = 2.0 / 60, .increment_s = 0.02}},
         "0 moves in 0.0333 min, 0.02 s added per move"},
        {{}, "engine defaults"},
    };
    for (const ConditionWords& c : cases) EXPECT_EQ(describe_settings(c.settings), c.words);
}

}  // namespace
}  // namespace kx
