/*
 * Checks the decisions around an engine's turn: how long or deep it searches, whether its answer
 * still counts, how long a move is held back, and what MOVE NOW does. The functions under test
 * take plain state and return a value, so most tests are tables of inputs and expected results.
 * Clocks get a time source fixed at zero, which keeps budgets independent of real time. The last
 * tests cover when resigning is allowed and the exact wording of messages.
 */
#include <gtest/gtest.h>

#include "core/game/play_loop.h"

namespace kx {
namespace {

TEST(SearchSettings, DerivedFromEngineControlClockAndLevel) {
    struct Case {
        const char* name;
        EngineKind engine;
        const char* mode;
        const char* level;
        const char* clock;
        SearchSettings settings;
    };
    // An engine with its own pace ignores mode and clock. For quellon a running clock overrides
    // the mode; without one the level sets the depth, with 5 for an unknown level, and the 9 in
    // the control is not used. Other engines follow the mode: the control's depth, its move time,
    // or the clock, with 1000 ms when no clock is set.
    const Case cases[] = {
        {"emulated computer", {.own_pace = true}, "FIXED DEPTH", "Club", "5 MIN / GAME", OwnPace{}},
        {"quellon without clock", {.quellon = true}, "TIME PER MOVE", "Grandmaster", "No Clock", FixedDepth{12}},
        {"quellon with an unknown level", {.quellon = true}, "FIXED DEPTH", "Wizard", "No Clock", FixedDepth{5}},
        {"quellon on a clock", {.quellon = true}, "FIXED DEPTH", "Novice", "5 MIN / GAME", MoveTime{7500}},
        {"time per move", {}, "TIME PER MOVE", "Club", "No Clock", MoveTime{2500}},
        {"game clock", {}, "GAME CLOCK", "Club", "15 SEC / MOVE", MoveTime{15000}},
        {"game clock without a clock", {}, "GAME CLOCK", "Club", "No Clock", MoveTime{1000}},
        {"fixed depth", {}, "FIXED DEPTH", "Club", "No Clock", FixedDepth{9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth and move time are the same in every row, so a result of 9 or 2500 shows that the
        // value came from the control.
        EngineControl control{.mode = c.mode, .depth = 9, .movetime_ms = 2500, .level = c.level};
        GameClock clock([] { return 0; });
        // The clock label is turned into a time control first, because the search settings read
        // the clock. Five minutes are 300000 ms, and the expected 7500 ms is a fortieth of that;
        // 15 seconds per move are used in full.
        const auto [label, spec] = time_control_spec_for(c.clock, std::nullopt);
        clock.set_time_control(label, spec, false);
        EXPECT_EQ(engine_search_settings(c.engine, control, clock, chess::BLACK), c.settings);
    }
}

TEST(SearchSettings, BudgetThatCapsTheThinkingDelay) {
    // This clock gets no time control, which is the case where no budget can be derived from it.
    GameClock no_clock([] { return 0; });
    GameClock five_minutes([] { return 0; });
    five_minutes.set_time_control("5 MIN / GAME", TimeControlSpec{.minutes = 5}, false);
    // A fixed move time is its own budget, with or without a clock. Depth and own pace carry no
    // time, so they take the clock's 7500 ms share, or nullopt when there is no clock to set a
    // cap.
    EXPECT_EQ(think_budget_ms(MoveTime{1000}, five_minutes, chess::WHITE), 1000);
    EXPECT_EQ(think_budget_ms(FixedDepth{6}, five_minutes, chess::WHITE), 7500);
    EXPECT_EQ(think_budget_ms(OwnPace{}, five_minutes, chess::WHITE), 7500);
    EXPECT_EQ(think_budget_ms(FixedDepth{6}, no_clock, chess::WHITE), std::nullopt);
    EXPECT_EQ(think_budget_ms(MoveTime{400}, no_clock, chess::WHITE), 400);
}

TEST(EngineResult, JudgedAgainstTheGeneration) {
    GenerationCounter generation;
    // The generation at the start of the search; a result carries it so that a later raise marks
    // the result as outdated.
    const std::uint64_t started = generation.value();
    struct Case {
        const char* name;
        bool raised;
        std::optional<std::string> move;
        std::optional<std::string> error;
        ResultVerdict verdict;
    };
    // The order of the checks matters: an outdated result is dropped before its error or move is
    // looked at, and an error comes before a move. Several spellings of no move, from the empty
    // string to 0000, end in the same verdict.
    const Case cases[] = {
        {"a move", false, "e2e4", std::nullopt, ResultVerdict::play},
        {"an error", false, std::nullopt, "engine gone", ResultVerdict::error},
        {"an error wins over a move", false, "e2e4", "engine gone", ResultVerdict::error},
        {"no move", false, std::nullopt, std::nullopt, ResultVerdict::no_move},
        {"empty move", false, "", std::nullopt, ResultVerdict::no_move},
        {"engine's none", false, "(none)", std::nullopt, ResultVerdict::no_move},
        {"null move", false, "0000", std::nullopt, ResultVerdict::no_move},
        {"emulator without edit mode", false, "----", std::nullopt, ResultVerdict::no_move},
        {"stale move", true, "e2e4", std::nullopt, ResultVerdict::stale},
        {"stale error is dropped too", true, std::nullopt, "engine gone", ResultVerdict::stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that raising it in one row does not make the results of the following rows
        // stale.
        GenerationCounter now = generation;
        if (c.raised) now.raise();
        const EngineResult result{started, c.move, 120, FixedDepth{6}, c.error};
        EXPECT_EQ(judge_engine_result(result, now), c.verdict);
    }
}

TEST(EngineResult, HeldForWhatTheSearchDidNotUse) {
    // The search time is taken off the wanted delay, 4000 - 1500 = 2500, and a search longer than
    // the delay gives 0 instead of a negative wait.
    EXPECT_EQ(hold_ms(4000, 1500), 2500);
    EXPECT_EQ(hold_ms(600, 900), 0);
    EXPECT_EQ(hold_ms(0, 0), 0);
    EXPECT_EQ(no_move_log_line("MEPHISTO III", "cannot take moves back"),
              "no move from MEPHISTO III: cannot take moves back");
}

TEST(MoveNow, CaptionAndAction) {
    using A = MoveNowAction;
    struct Case {
        const char* name;
        PlayState state;
        std::string_view caption;
        bool stop_analysis;
        MoveNowAction action;
    };
    // A default PlayState is a running game against an engine with the user to move, so the rows
    // below name only what differs from that.
    const PlayState user_turn{};
    const PlayState searching{.search_running = true, .engine_turn = true, .user_to_move = false};
    const PlayState held{.move_held = true, .engine_turn = true, .user_to_move = false};
    // When several conditions hold, the order decides: an open coach question is answered before a
    // held move is played. Stopping the analysis is a separate flag because it happens in addition
    // to the action.
    const Case cases[] = {
        {"user to move", user_turn, "ENGINE MOVE", false, A::switch_sides},
        {"engine searching", searching, "MOVE NOW", false, A::stop_search},
        {"move held", held, "MOVE NOW", false, A::play_held_move},
        {"coach question first", {.coach_question = true, .move_held = true}, "MOVE NOW", false, A::answer_coach_no},
        {"analysis stops, then sides switch", {.analysis_on = true}, "ENGINE MOVE", true, A::switch_sides},
        {"game over", {.game_over = true}, "MOVE NOW", false, A::engine_turn},
        {"replay", {.replay = true}, "MOVE NOW", false, A::engine_turn},
        {"setup", {.setup = true}, "MOVE NOW", false, A::engine_turn},
        {"human against human", {.human_vs_engine = false}, "MOVE NOW", false, A::engine_turn},
        {"engine to move but idle (after a takeback)", {.user_to_move = false}, "MOVE NOW", false, A::engine_turn},
        {"search without the engine's turn", {.search_running = true}, "MOVE NOW", false, A::switch_sides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caption and action are worked out by separate functions and can differ in their
        // conditions: with a search running on the user's turn the caption is MOVE NOW, yet the
        // action switches sides.
        EXPECT_EQ(move_now_caption(c.state), c.caption);
        const MoveNowPlan plan = move_now_plan(c.state);
        EXPECT_EQ(plan.stop_analysis, c.stop_analysis);
        EXPECT_EQ(plan.action, c.action);
    }
}

TEST(Resign, OnlyDuringAGameWithMoves) {
    // The last argument counts moves: one is enough, none is not. Either flag forbids resigning,
    // even after ten moves.
    EXPECT_FALSE(resign_allowed(false, false, 0));
    EXPECT_TRUE(resign_allowed(false, false, 1));
    EXPECT_FALSE(resign_allowed(true, false, 10));
    EXPECT_FALSE(resign_allowed(false, true, 10));
}

TEST(GameMessages, Texts) {
    // The resign text keeps the opponent's name as given, while both checkmate texts put it in
    // capitals.
    const MessageText resigned = resigned_message("Treva96", "fixed depth 6");
    EXPECT_EQ(resigned.title, "GAME RESIGNED");
    EXPECT_EQ(resigned.text, "You resigned against Treva96 using fixed depth 6.");
    const MessageText won = checkmate_message(true, "Treva96", "5 min / game");
    EXPECT_EQ(won.title, "CONGRATULATIONS");
    EXPECT_EQ(won.text, "Congratulations! You beat TREVA96\nusing 5 min / game.\n\nWell played!");
    const MessageText lost = checkmate_message(false, "Quellon", "Club level");
    EXPECT_EQ(lost.title, "GAME OVER");
    EXPECT_EQ(lost.text, "QUELLON won using Club level.");
    // The level must exist, as the result is dereferenced unchecked. Club and Club Champion also
    // show that a name is matched whole and not by its beginning.
    EXPECT_EQ(level_status_text(*find_level("Club Champion")), "CLUB CHAMPION 1978 ELO");
    EXPECT_EQ(level_status_text(*find_level("Club")), "CLUB 1617 ELO");
}

}  // namespace
}  // namespace kx
