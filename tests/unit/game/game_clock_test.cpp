#include <gtest/gtest.h>

#include "core/game/game_clock.h"

namespace kx {
namespace {

// A clock whose time moves only when the test says so.
class ClockFixture : public ::testing::Test {
protected:
    void put_in_force(std::string_view label, bool game_has_moves = false) {
        auto [resolved, spec] = time_control_spec_for(label, custom);
        clock.set_time_control(resolved, spec, game_has_moves);
    }
    void wait(std::int64_t ms) { now += ms; }
    // The mover thinks `ms`, with the clock ticking on the way, then moves.
    GameClock::MoveOutcome move(chess::Color side, std::int64_t ms) {
        EXPECT_TRUE(clock.start(false) || !clock.has_clock());
        for (; ms >= CLOCK_TICK_MS; ms -= CLOCK_TICK_MS) {
            wait(CLOCK_TICK_MS);
            (void)clock.tick(side, false, false);
        }
        wait(ms);
        return clock.finish_move(side, false);
    }
    std::string shown(chess::Color side) const { return clock_text(clock.remaining(side)); }

    std::int64_t now = 1'000'000;
    std::optional<CustomTimeControl> custom;
    GameClock clock{[this] { return now; }};
};

TEST_F(ClockFixture, WhitesFirstMoveIsFreeThenBlacksTimeRuns) {
    put_in_force("5 MIN / GAME");
    EXPECT_EQ(shown(chess::WHITE), "05:00");
    EXPECT_EQ(shown(chess::BLACK), "05:00");
    ASSERT_TRUE(clock.start(false));
    wait(7000);
    EXPECT_FALSE(clock.tick(chess::WHITE, false, false).expired);
    EXPECT_EQ(clock.remaining(chess::WHITE), 300000);
    (void)move(chess::WHITE, 3000);
    EXPECT_EQ(clock.remaining(chess::WHITE), 300000);
    (void)move(chess::BLACK, 4321);
    EXPECT_EQ(clock.remaining(chess::BLACK), 300000 - 4321);
    (void)move(chess::WHITE, 1500);
    EXPECT_EQ(clock.remaining(chess::WHITE), 298500);
    EXPECT_EQ(clock.move_count(), 3);
}

TEST_F(ClockFixture, IncrementAfterTheDeduction) {
    put_in_force("3 MIN + 2 SEC");
    (void)move(chess::WHITE, 5000);
    EXPECT_EQ(shown(chess::WHITE), "03:02");
    (void)move(chess::BLACK, 10000);
    EXPECT_EQ(clock.remaining(chess::BLACK), 180000 - 10000 + 2000);
    (void)move(chess::WHITE, 1000);
    EXPECT_EQ(clock.remaining(chess::WHITE), 182000 - 1000 + 2000);
}

TEST_F(ClockFixture, PerMoveClockIsSetBackAndNeverEndsTheGame) {
    put_in_force("15 SEC / MOVE");
    EXPECT_EQ(shown(chess::WHITE), "00:15");
    (void)move(chess::WHITE, 2000);
    const auto outcome = move(chess::BLACK, 20000);
    EXPECT_FALSE(outcome.expired);
    EXPECT_EQ(shown(chess::BLACK), "00:15");
    ASSERT_TRUE(clock.start(false));
    wait(16000);
    const auto tick = clock.tick(chess::WHITE, false, false);
    EXPECT_FALSE(tick.expired);
    EXPECT_TRUE(tick.again);
    EXPECT_EQ(shown(chess::WHITE), "00:00");
    EXPECT_EQ(clock.engine_time_budget_ms(chess::WHITE), 15000);
    EXPECT_EQ(clock.info_text("fixed depth 6"), "");
}

TEST_F(ClockFixture, PeriodsAddTimeAndCountMovesToGo) {
    put_in_force("40 MOVES / 120 MIN + 60 MIN");
    EXPECT_EQ(clock.info_text(""), "40 MOVES / 120 MIN + 60 MIN\nTO GO  W 40  B 40");
    for (int i = 0; i < 39; ++i) {
        (void)move(chess::WHITE, 1000);
        (void)move(chess::BLACK, 1000);
    }
    EXPECT_EQ(clock.moves_to_go(chess::WHITE), 1);
    const std::int64_t before = *clock.remaining(chess::WHITE);
    (void)move(chess::WHITE, 1000);
    EXPECT_EQ(clock.remaining(chess::WHITE), before - 1000 + 3600000);
    EXPECT_EQ(clock.moves_to_go(chess::WHITE), std::nullopt);
    EXPECT_EQ(clock.info_text(""), "40 MOVES / 120 MIN + 60 MIN\nTO GO  W -  B 1");
    (void)move(chess::BLACK, 1000);
    EXPECT_EQ(clock.info_text(""), "40 MOVES / 120 MIN + 60 MIN");
    // No further period: more moves add nothing.
    const std::int64_t later = *clock.remaining(chess::WHITE);
    (void)move(chess::WHITE, 1000);
    EXPECT_EQ(clock.remaining(chess::WHITE), later - 1000);
}

TEST_F(ClockFixture, LaterPeriodsRepeat) {
    const TimeControlSpec spec{.moves = 2, .minutes = 1, .extra_moves = 3, .extra_minutes = 0.5};
    custom = CustomTimeControl{describe_time_control(spec), spec};
    put_in_force(custom->label);
    const std::optional<int> to_go[] = {1, 3, 2, 1, 3, 2, 1, 3};
    const std::int64_t added[] = {0, 30000, 0, 0, 30000, 0, 0, 30000};
    for (std::size_t i = 0; i < std::size(to_go); ++i) {
        SCOPED_TRACE(i);
        const std::int64_t before = *clock.remaining(chess::BLACK);
        (void)move(chess::WHITE, 100);
        (void)move(chess::BLACK, 100);
        EXPECT_EQ(clock.moves_to_go(chess::BLACK), to_go[i]);
        EXPECT_EQ(*clock.remaining(chess::BLACK), before - 100 + added[i]);
    }
}

TEST_F(ClockFixture, LossOnTimeIsReportedOnceAndTheTimesStandStill) {
    put_in_force("3 MIN + 2 SEC");
    (void)move(chess::WHITE, 0);
    ASSERT_TRUE(clock.start(false));
    std::optional<chess::Color> expired;
    int ticks = 0;
    while (!expired && ticks < 1000) {
        wait(CLOCK_TICK_MS);
        ++ticks;
        expired = clock.tick(chess::BLACK, false, false).expired;
    }
    EXPECT_EQ(expired, chess::BLACK);
    EXPECT_EQ(ticks, 180000 / CLOCK_TICK_MS);
    EXPECT_EQ(shown(chess::BLACK), "00:00");
    wait(CLOCK_TICK_MS);
    EXPECT_FALSE(clock.tick(chess::BLACK, true, false).again);
    // A move that arrives late adds no increment to the fallen flag, nor time to anyone.
    const auto late = clock.finish_move(chess::BLACK, false);
    EXPECT_FALSE(late.expired);
    EXPECT_FALSE(late.tick);
    EXPECT_EQ(clock.remaining(chess::BLACK), 0);
    EXPECT_EQ(clock.remaining(chess::WHITE), 182000);
    // A new control starts over.
    put_in_force("3 MIN + 2 SEC");
    EXPECT_EQ(clock.remaining(chess::BLACK), 180000);
}

TEST_F(ClockFixture, FlagFallingDuringTheMoveEndsTheGameThere) {
    put_in_force("3 MIN + 2 SEC");
    (void)move(chess::WHITE, 0);
    ASSERT_TRUE(clock.start(false));
    wait(200000);
    const auto outcome = clock.finish_move(chess::BLACK, false);
    EXPECT_EQ(outcome.expired, chess::BLACK);
    EXPECT_EQ(clock.remaining(chess::BLACK), 0);
}

TEST_F(ClockFixture, TicksOnlyWhileAClockRunsOutsideMatchesAndFinishedGames) {
    put_in_force("No Clock");
    EXPECT_FALSE(clock.start(false));
    EXPECT_FALSE(clock.tick(chess::WHITE, false, false).again);
    put_in_force("5 MIN / GAME");
    EXPECT_FALSE(clock.start(true));
    EXPECT_FALSE(clock.running());
    EXPECT_TRUE(clock.start(false));
    EXPECT_FALSE(clock.tick(chess::WHITE, true, false).again);
    EXPECT_FALSE(clock.tick(chess::WHITE, false, true).again);
    EXPECT_TRUE(clock.tick(chess::WHITE, false, false).again);
    (void)move(chess::WHITE, 0);
    wait(5000);
    EXPECT_FALSE(clock.consume(chess::BLACK, true));
    EXPECT_EQ(clock.remaining(chess::BLACK), 300000);
    clock.stop();
    wait(5000);
    EXPECT_FALSE(clock.consume(chess::BLACK, false));
    EXPECT_EQ(clock.remaining(chess::BLACK), 300000);
    // Counting resumes from the restart, not from the stop.
    ASSERT_TRUE(clock.start(false));
    wait(1000);
    (void)clock.consume(chess::BLACK, false);
    EXPECT_EQ(clock.remaining(chess::BLACK), 299000);
}

TEST_F(ClockFixture, TimeBudgetOfTheEngine) {
    struct Case {
        const char* name;
        const char* label;
        std::int64_t remaining;  // ms, set by spending from the start
        int half_moves;
        std::int64_t budget;
    };
    const Case cases[] = {
        {"no clock", "No Clock", 0, 0, 1000},
        {"per move", "30 SEC / MOVE", 0, 0, 30000},
        {"fresh five minutes", "5 MIN / GAME", 300000, 0, 7500},
        {"ten minutes after twenty half-moves", "30 MIN / GAME", 600000, 20, 20000},
        {"late in the game at least ten moves", "15 MIN / GAME", 600000, 70, 60000},
        {"nearly out: the floor", "5 MIN / GAME", 900, 2, 100},
        {"reserve caps the base", "5 MIN / GAME", 1500, 60, 150},
        {"increment counts four fifths", "3 MIN + 2 SEC", 60000, 40, 60000 / 20 + 1600},
        {"moves to go plus one", "40 MOVES / 120 MIN + 60 MIN", 7200000, 0, 7200000 / 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_in_force(c.label);
        for (int i = 0; i < c.half_moves; ++i) (void)move(i % 2 ? chess::BLACK : chess::WHITE, 0);
        if (clock.remaining(chess::WHITE)) {
            ASSERT_TRUE(clock.start(false));
            wait(*clock.remaining(chess::WHITE) - c.remaining);
            if (c.half_moves > 0) (void)clock.consume(chess::WHITE, false);
        }
        EXPECT_EQ(clock.engine_time_budget_ms(chess::WHITE), c.budget);
    }
}

TEST_F(ClockFixture, StopwatchWithoutAClock) {
    put_in_force("No Clock");
    ClockFaceContext context{.to_move = chess::WHITE, .engine_control_text = "fixed depth 6"};
    EXPECT_EQ(clock.face(context), (ClockFace{"MOVE TIMES  \u00b7  FIXED DEPTH 6", "--:--", "--:--"}));
    wait(5000);
    (void)move(chess::WHITE, 2000);  // the first move is not timed
    context.to_move = chess::BLACK;
    wait(65000);
    EXPECT_EQ(clock.face(context).black, "01:05");
    (void)clock.finish_move(chess::BLACK, false);
    context.to_move = chess::WHITE;
    wait(3000);
    EXPECT_EQ(clock.face(context), (ClockFace{"MOVE TIMES  \u00b7  FIXED DEPTH 6", "00:03", "01:05"}));
    // The engine thinking under a time per move counts down.
    context.countdown_ms = 10000;
    EXPECT_EQ(clock.face(context).white, "00:07");
    wait(20000);
    EXPECT_EQ(clock.face(context).white, "00:00");
    context.game_over = true;
    EXPECT_EQ(clock.face(context).white, "--:--");
}

TEST_F(ClockFixture, StopwatchResetAndTheEnginesFirstSearch) {
    put_in_force("No Clock", true);  // a takeback in mid-game
    EXPECT_TRUE(clock.stopwatch_timing());
    wait(4000);
    EXPECT_EQ(clock.stopwatch_values({.to_move = chess::BLACK})[1], 4000);
    clock.stopwatch_reset(false);  // a new game
    EXPECT_FALSE(clock.stopwatch_timing());
    clock.stopwatch_begin();
    wait(1500);
    clock.stopwatch_begin();  // already timing: keeps the start
    wait(500);
    (void)clock.finish_move(chess::WHITE, false);
    EXPECT_EQ(clock.stopwatch_values({.to_move = chess::BLACK})[0], 2000);
}

TEST_F(ClockFixture, MatchClockTakesThePanelAndGivesItBack) {
    put_in_force("5 MIN / GAME");
    EXPECT_FALSE(clock.show_game_clock_again());
    clock.show_match_clock(60000, 45000);
    EXPECT_EQ(clock.face({}), (ClockFace{"5 MIN / GAME", "01:00", "00:45"}));
    EXPECT_TRUE(clock.show_game_clock_again());
    EXPECT_EQ(clock.face({}), (ClockFace{"5 MIN / GAME", "05:00", "05:00"}));
    put_in_force("No Clock");
    clock.show_match_clock(1000, 2000);
    EXPECT_EQ(clock.face({}), (ClockFace{"", "00:01", "00:02"}));
    EXPECT_TRUE(clock.show_game_clock_again());
    EXPECT_EQ(clock.remaining(chess::WHITE), std::nullopt);
}

TEST(ClockText, Cases) {
    struct Case {
        std::optional<std::int64_t> ms;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, "--:--"}, {0, "00:00"},         {999, "00:00"},       {245999, "04:05"},      {-5000, "00:00"},
        {3599999, "59:59"},      {3600000, "1:00:00"}, {6059000, "1:40:59"}, {36000000, "10:00:00"}, {-1, "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(clock_text(c.ms), c.text);
}

}  // namespace
}  // namespace kx
