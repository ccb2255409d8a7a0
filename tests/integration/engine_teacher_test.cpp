// The engine as a teacher, without a window: hints from our fake engine (a legal move, an illegal
// one, a dying engine, a position that is gone), the coach's question and both answers, and analysis
// that follows the replay; then a hint and analysis from Stockfish.

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/pgn_reader.h"
#include "engine_test_support.h"
#include "session_fixture.h"

namespace kx {
namespace {

class Teacher : public Session {
protected:
    [[nodiscard]] TeachingMarks marks() const { return session->teaching_marks(); }
    // Polls until the hint search has ended (its outcome handled).
    bool hint_ended() {
        return poll_until([&] { return status != "HINT: THINKING"; });
    }
};

TEST_F(Teacher, AHintBlinksForItsTimeAndASecondPressWaits) {
    testing::ScopedEnv move{"FAKE_ENGINE_MOVE", "g1f3"};
    start(testing::fake_engine("normal"), fixed_depth(2));
    session->hint_move();
    drain();
    EXPECT_EQ(status, "HINT: THINKING");
    session->hint_move();
    drain();
    EXPECT_EQ(status, "THE ENGINE IS THINKING");
    ASSERT_TRUE(poll_until([&] { return marks().hint.has_value(); }));
    EXPECT_EQ(status, "HINT: Nf3");
    EXPECT_EQ(marks().hint, std::pair(G1, F3));
    EXPECT_TRUE(marks().hint_lit);
    now_ms += HINT_BLINK_MS;
    session->poll();
    EXPECT_FALSE(marks().hint_lit) << "the blink's dark phase";
    now_ms += HINT_BLINK_MS;
    session->poll();
    EXPECT_TRUE(marks().hint_lit);
    now_ms += HINT_MS;
    session->poll();
    EXPECT_FALSE(marks().hint) << "the hint ends after its time";
    EXPECT_FALSE(session->wants_poll());
    EXPECT_EQ(moves(), 0u) << "a hint plays nothing";
}

TEST_F(Teacher, AHintThatCannotBeShownSaysSo) {
    struct Case {
        const char* name;
        const char* mode;
        int depth;
    };
    const Case cases[] = {
        {"an answer that is not legal here (e7e5 for White)", "normal", 2},
        {"an engine that dies during the hint", "crash", 5},
    };
    for (const Case& c : cases) {
        start(testing::fake_engine(c.mode), fixed_depth(c.depth));
        session->hint_move();
        drain();
        ASSERT_TRUE(hint_ended()) << c.name;
        EXPECT_EQ(status, "NO HINT") << c.name;
        EXPECT_FALSE(marks().hint) << c.name;
        session->shut_down();
    }
}

TEST_F(Teacher, AHintForAPositionThatIsGoneIsDropped) {
    testing::ScopedEnv move{"FAKE_ENGINE_MOVE", "g1f3"};
    start(testing::fake_engine("normal"), time_per_move(400));
    for (int press = 0; press < 5; ++press) session->hint_move();
    session->new_game(WHITE);
    drain();
    ASSERT_TRUE(poll_until([&] { return !session->wants_poll(); }));
    EXPECT_FALSE(marks().hint) << "no stale hint blinks in the new game";
    EXPECT_NE(status, "HINT: Nf3");
}

TEST_F(Teacher, TheCoachAsksAfterABadMoveAndBothAnswersWork) {
    // White's engine opens e4 expecting e5 (score +0.30); after a6 it sees +9.00.
    testing::ScopedEnv move{"FAKE_ENGINE_MOVE", "e2e4,g1f3"};
    testing::ScopedEnv scores{"FAKE_ENGINE_SCORES", "30,900"};
    start(testing::fake_engine("normal"), fixed_depth(2));
    session->toggle_coach();
    session->new_game(BLACK);
    ASSERT_TRUE(poll_until([&] {
        now_ms += 60'000;
        return moves() == 1;
    }));
    ASSERT_TRUE(session->human_move(A7, A6, ""));
    ASSERT_TRUE(poll_until([&] { return session->coach_question_stands(); }));
    EXPECT_EQ(session->display_question(),
              (std::vector<std::string>{"COACH: BAD MOVE", "a6 LOSES 8.7", "BETTER: e5"}));
    EXPECT_EQ(status, "COACH: TAKE IT BACK? YES / NO");
    EXPECT_EQ(marks().coach, std::pair(E7, E5)) << "the better move flashes";
    EXPECT_FALSE(session->move_held()) << "the reply waits for the answer";
    EXPECT_FALSE(session->human_move(H7, H6, "")) << "no move while the question stands";

    session->answer_yes();
    drain();
    EXPECT_EQ(status, "MOVE TAKEN BACK: YOUR MOVE");
    EXPECT_EQ(session->game().move_history, std::vector<std::string>{"e2e4"});
    EXPECT_FALSE(session->coach_question_stands());
    EXPECT_FALSE(marks().coach);

    ASSERT_TRUE(session->human_move(A7, A6, ""));
    ASSERT_TRUE(poll_until([&] { return session->coach_question_stands(); }));
    session->move_now();  // MOVE NOW answers NO
    drain();
    EXPECT_EQ(session->game().move_history, (std::vector<std::string>{"e2e4", "a7a6", "g1f3"}));
    EXPECT_FALSE(session->coach_question_stands());
    EXPECT_EQ(session->coach_notice().size(), 3u) << "the verdict stays until the next move";
    session->answer_no();
    drain();
    EXPECT_EQ(status, "NOTHING TO ANSWER");
}

TEST_F(Teacher, AnalysisFollowsTheReplayAndStopsCleanly) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    session->load_game(read_pgn_games("1. e4 e5 2. Nf3 *").front());
    session->analyze_position();
    drain();
    EXPECT_TRUE(session->analysis_on());
    EXPECT_TRUE(session->engine_turn_running());
    ASSERT_TRUE(poll_until([&] { return session->engine().adapter->get_search_fen() == session->game().fen(); }));
    for (int step = 0; step < 2; ++step) {
        session->step_replay(-1);
        const std::string shown = session->game().fen();
        ASSERT_TRUE(poll_until([&] { return session->engine().adapter->get_search_fen() == shown; }))
            << "the slice follows step " << step;
    }
    ASSERT_TRUE(poll_until([&] {
        return session->engine().adapter->get_search_fen() == session->game().fen() &&
               session->engine().adapter->get_status().pv.has_value();
    }));
    session->hint_move();
    drain();
    EXPECT_EQ(status, "HINT: e5") << "the hint is the analysis line's first move";
    session->analyze_position();
    drain();
    EXPECT_FALSE(session->analysis_on());
    EXPECT_FALSE(session->engine_turn_running());
    ASSERT_TRUE(poll_until([&] { return !session->engine().adapter->searching(); })) << "no search keeps running";
}

TEST_F(Teacher, AnalysisSwitchedOnAndOffInARowLeavesNoSearchBehind) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    for (int press = 0; press < 20; ++press) {
        session->analyze_position();
        session->poll();
    }
    drain();
    EXPECT_FALSE(session->analysis_on());
    ASSERT_TRUE(poll_until([&] { return !session->wants_poll() && !session->engine().adapter->searching(); }));
    EXPECT_FALSE(session->engine_turn_running());
    // The engine is free for the game: the user moves and it answers.
    play_e4();
    ASSERT_TRUE(poll_until([&] {
        now_ms += 60'000;
        return moves() == 2;
    }));
}

TEST_F(Teacher, AnEngineDeafToStopAnalysesInSlices) {
    testing::DialogueLog log;
    // Known by its name not to answer "stop".
    start(testing::fake_engine("treva"), fixed_depth(2));
    session->analyze_position();
    const auto slices = [&] {
        const auto commands = log.lines();
        return std::count(commands.begin(), commands.end(), "go movetime " + std::to_string(ANALYSIS_SLICE_MS));
    };
    ASSERT_TRUE(poll_until([&] { return slices() >= 2; }, std::chrono::seconds(10)))
        << "a second slice follows the first: " << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(session->analysis_on());
    session->stop_analysis(false);
    drain();
    EXPECT_EQ(status, "ANALYSIS OFF");
}

TEST_F(Teacher, StockfishGivesAHintAndAnalyses) {
    start("/usr/games/stockfish", fixed_depth(8));
    session->hint_move();
    drain();
    ASSERT_TRUE(hint_ended());
    ASSERT_TRUE(marks().hint) << status;
    EXPECT_EQ(status.rfind("HINT: ", 0), 0u);
    session->analyze_position();
    ASSERT_TRUE(poll_until([&] { return session->engine().adapter->get_status().pv.has_value(); }));
    session->analyze_position();
    ASSERT_TRUE(poll_until([&] { return !session->engine().adapter->searching(); }));
}

TEST_F(Teacher, AnalysisOverALoadedGameFillsItsGraphAndMarksTheBlunder) {
    start("/usr/games/stockfish", fixed_depth(8));
    // 2. Qg4?? hangs the queen to 2...Bxg4.
    session->load_game(read_pgn_games("1. e4 d5 2. Qg4 Bxg4 *").front());
    drain();
    EXPECT_EQ(session->evaluation_graph(), nullptr) << "nothing before analysis";
    session->analyze_position();
    // One slice ends per poll, so the first point seen is the first searched.
    ASSERT_TRUE(poll_until([&] { return session->evaluation_graph() != nullptr; }));
    const auto first = std::find_if(session->evaluation_graph()->points().begin(),
                                    session->evaluation_graph()->points().end(),
                                    [](const GraphPoint& point) { return point.searched; });
    EXPECT_EQ(first - session->evaluation_graph()->points().begin(), 4) << "the position shown comes first";
    ASSERT_TRUE(poll_until([&] { return status == "GAME ANALYSED"; })) << status;
    const EvaluationGraph& graph = *session->evaluation_graph();
    EXPECT_EQ(graph.searched_count(), 5);
    for (const GraphPoint& point : graph.points()) EXPECT_TRUE(point.white_cp.has_value());
    EXPECT_EQ(graph.blunders(COACH_THRESHOLD_CP), std::vector<int>{3});
    EXPECT_LT(*graph.points()[4].white_cp, -500) << "Black is a queen up";
    // Then the analysis settles on the position shown, and follows the replay.
    ASSERT_TRUE(poll_until([&] { return session->engine().adapter->get_search_fen() == session->game().fen(); }));
    session->step_replay(-2);
    drain();
    ASSERT_TRUE(poll_until([&] { return session->engine().adapter->get_search_fen() == session->game().fen(); }));
    EXPECT_EQ(session->shown_position(), 2);
    session->analyze_position();
    drain();
    EXPECT_NE(session->evaluation_graph(), nullptr) << "the graph stays after analysis stops";
    session->new_game(WHITE);
    drain();
    EXPECT_EQ(session->evaluation_graph(), nullptr) << "another game has no graph yet";
    EXPECT_EQ(count(Kind::graph_changed) > 0, true);
}

TEST_F(Teacher, AnalysisOfAGameInProgressDrawsNoGraph) {
    start("/usr/games/stockfish", fixed_depth(6));
    play_e4();
    ASSERT_TRUE(poll_until([&] {
        now_ms += 60'000;
        return moves() == 2;
    }));
    session->analyze_position();
    ASSERT_TRUE(poll_until([&] { return session->engine().adapter->get_search_fen() == session->game().fen(); }));
    EXPECT_EQ(session->evaluation_graph(), nullptr);
    session->analyze_position();
}

TEST_F(Teacher, TheCoachCatchesAHungQueenAgainstStockfish) {
    start("/usr/games/stockfish", fixed_depth(6));
    session->toggle_coach();
    // After 1. e4 e5 2. Nf3 Nc6 3. d4 exd4; MOVE NOW hands White to the engine, the user takes Black.
    ASSERT_FALSE(session->start_from_position(
        *read_fen("r1bqkbnr/pppp1ppp/2n5/8/3pP3/5N2/PPP2PPP/RNBQKB1R w KQkq - 0 4").value));
    session->move_now();
    ASSERT_TRUE(poll_until([&] {
        now_ms += 60'000;
        return moves() == 1;
    }));
    ASSERT_TRUE(session->human_move(D8, G5, ""));  // the bishop on c1 takes it
    ASSERT_TRUE(poll_until([&] {
        now_ms += 60'000;
        return session->coach_question_stands() || moves() == 3;
    }));
    ASSERT_TRUE(session->coach_question_stands()) << ::testing::PrintToString(session->game().move_history);
    EXPECT_EQ(session->display_question()[1].rfind("Qg5 LOSES ", 0), 0u) << session->display_question()[1];
    session->answer_yes();
    EXPECT_EQ(session->game().move_history.size(), 1u);
}

}  // namespace
}  // namespace kx
