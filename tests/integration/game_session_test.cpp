// The play loop without a window: a game session against our fake engine, whose answer and
// search time the tests choose, and against the delivered engines. Time is the tests' own, so the
// held answer and the game clock move only when a test says so.

#include "core/game/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "core/engine/engine_adapter.h"
#include "engine_test_support.h"
#include "session_fixture.h"
#include "support/scoped_env.h"

namespace kx {
namespace {

TEST_F(Session, TheAnswerWaitsOutItsThinkingTimeThenIsPlayed) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    play_e4();
    EXPECT_TRUE(session->engine_turn_running());
    EXPECT_EQ(status, "ENGINE THINKING");
    ASSERT_TRUE(poll_until([&] { return session->move_held(); }));
    // However long the real search took, the answer stands until the session's own time moves on.
    session->poll();
    EXPECT_EQ(moves(), 1u);
    EXPECT_TRUE(session->wants_poll());
    now_ms += 60'000;
    session->poll();
    drain();
    ASSERT_EQ(moves(), 2u);
    EXPECT_EQ(session->game().move_history.back(), "e7e5");
    EXPECT_FALSE(session->engine_turn_running());
    EXPECT_FALSE(session->wants_poll());
    EXPECT_EQ(count(Kind::move_played), 2);
    EXPECT_EQ(move_now_caption(session->play_state()), "ENGINE MOVE");
}

TEST_F(Session, AnAnswerAfterNewGameIsDroppedAndTheNewTurnStarts) {
    start(testing::fake_engine("normal"), time_per_move(3000));
    play_e4();
    ASSERT_TRUE(session->engine_search_active());
    session->new_game(BLACK);
    // The old search is told to stop; its answer is dropped, and the engine now has White's first move.
    ASSERT_TRUE(poll_until([&] { return session->engine_search_active() && moves() == 0; },
                           std::chrono::seconds(3)));
    session->new_game(WHITE);
    ASSERT_TRUE(poll_until([&] { return !session->engine_search_active(); }, std::chrono::seconds(5)));
    now_ms += 60'000;
    session->poll();
    EXPECT_EQ(moves(), 0u);
    EXPECT_FALSE(session->engine_turn_running());
    EXPECT_FALSE(session->move_held());
}

TEST_F(Session, ANewEngineTakesOverMidSearchAndWaitsForTheUser) {
    start(testing::fake_engine("normal"), time_per_move(3000));
    play_e4();
    ASSERT_TRUE(session->engine_search_active());
    const auto old_engine = session->engine().adapter;
    const long old_pid = old_engine->process_id();
    SessionEngine next;
    next.path = "/usr/games/stockfish";
    next.adapter = EngineAdapter::create(next.path);
    session->install_engine(std::move(next));
    drain();
    EXPECT_EQ(status, "ENGINE: STOCKFISH");
    EXPECT_TRUE(testing::gone_within(old_pid, std::chrono::seconds(3)));
    // The old search's answer is void and the new engine does not start thinking by itself.
    now_ms += 60'000;
    for (int i = 0; i < 20; ++i) {
        session->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(moves(), 1u);
    EXPECT_FALSE(session->engine_search_active());
    EXPECT_FALSE(session->engine_turn_running());
    session->maybe_engine_turn();
    ASSERT_TRUE(poll_until([&] { return session->move_held() || moves() == 2; }));
}

TEST_F(Session, MoveNowDuringASearchPlaysWithoutAPause) {
    start(testing::fake_engine("normal"), time_per_move(3000));
    play_e4();
    ASSERT_TRUE(session->engine_search_active());
    // Until "go" is on its way there is no search to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session->move_now();
    drain();
    EXPECT_EQ(status, "MOVE NOW");
    // No thinking time is added: the answer is played as soon as it comes, with the clock standing still.
    ASSERT_TRUE(poll_until([&] { return moves() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(session->game().move_history.back(), "e7e5");
}

TEST_F(Session, MoveNowPlaysAHeldMoveAtOnce) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    play_e4();
    ASSERT_TRUE(poll_until([&] { return session->move_held(); }));
    EXPECT_EQ(move_now_caption(session->play_state()), "MOVE NOW");
    session->move_now();
    EXPECT_EQ(moves(), 2u);
    EXPECT_FALSE(session->move_held());
}

TEST_F(Session, TakebackVoidsAHeldMoveOrTheReply) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    play_e4();
    ASSERT_TRUE(poll_until([&] { return session->move_held(); }));
    session->take_back();
    EXPECT_FALSE(session->move_held());
    EXPECT_FALSE(session->engine_turn_running());
    now_ms += 60'000;
    session->poll();
    EXPECT_EQ(moves(), 0u);

    // After the reply, TAKEBACK takes the reply back and leaves the engine idle on the user's move.
    play_e4();
    ASSERT_TRUE(poll_until([&] { return session->move_held(); }));
    session->move_now();
    ASSERT_EQ(moves(), 2u);
    session->take_back();
    EXPECT_EQ(session->game().move_history, std::vector<std::string>{"e2e4"});
    EXPECT_FALSE(session->engine_search_active());
    EXPECT_EQ(move_now_caption(session->play_state()), "MOVE NOW");
}

TEST_F(Session, MoveNowOnTheUsersTurnSwitchesSides) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    EXPECT_EQ(move_now_caption(session->play_state()), "ENGINE MOVE");
    session->move_now();
    drain();
    EXPECT_EQ(session->user_side(), BLACK);
    EXPECT_TRUE(session->engine_search_active());
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [](const SessionEvent& e) {
                               return e.kind == Kind::status && e.text == "ENGINE PLAYS YOUR MOVE, SIDES SWITCHED";
                           }),
              events.end());
}

TEST_F(Session, ResignCountsOnlyAfterTheFirstMoveAndALateAnswerDoesNotUndoIt) {
    start(testing::fake_engine("normal"), fixed_depth(2));
    session->resign();
    drain();
    EXPECT_FALSE(session->game().game_over);
    EXPECT_EQ(count(Kind::resigned), 0);
    play_e4();
    session->resign();
    drain();
    EXPECT_TRUE(session->game().game_over);
    EXPECT_EQ(session->game().status, GameStatus::resigned);
    EXPECT_EQ(count(Kind::resigned), 1);
    ASSERT_TRUE(poll_until([&] { return !session->engine_search_active(); }));
    now_ms += 60'000;
    session->poll();
    EXPECT_EQ(moves(), 1u);
}

TEST_F(Session, FailedSearchesEndTheTurn) {
    struct Case {
        const char* engine;
        const char* move;
    };
    for (const Case& c : {Case{"crash", "e7e5"}, Case{"normal", "0000"}}) {
        SCOPED_TRACE(c.engine);
        testing::ScopedEnv answer{"FAKE_ENGINE_MOVE", c.move};
        start(testing::fake_engine(c.engine), time_per_move(3000));
        play_e4();
        ASSERT_TRUE(poll_until([&] { return !session->engine_turn_running(); }));
        EXPECT_EQ(moves(), 1u);
        EXPECT_FALSE(session->move_held());
        EXPECT_EQ(move_now_caption(session->play_state()), "MOVE NOW");
        session->shut_down();
    }
}

TEST_F(Session, WithoutAnEngineTheTurnEndsWithAnError) {
    session = std::make_unique<GameSession>(SessionEngine{}, std::nullopt, [this] { return now_ms; });
    session->new_game(BLACK);
    drain();
    EXPECT_EQ(status, "ENGINE ERROR");
    EXPECT_FALSE(session->engine_turn_running());
    EXPECT_FALSE(session->wants_poll());
}

TEST_F(Session, RunningOutOfTimeEndsTheGameAndStopsTheSearch) {
    start(testing::fake_engine("normal"), time_per_move(3000));
    session->set_time_control("5 MIN / GAME", false);
    play_e4();
    ASSERT_TRUE(session->engine_search_active());
    EXPECT_TRUE(session->wants_tick());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // "go" is on its way
    now_ms += 5 * 60'000 + 1;
    session->tick();
    drain();
    EXPECT_TRUE(session->game().game_over);
    EXPECT_EQ(session->game().status, GameStatus::black_time_expired);
    session->tick();
    EXPECT_FALSE(session->wants_tick());
    // The stopped search's answer is stale.
    ASSERT_TRUE(poll_until([&] { return !session->engine_search_active(); }, std::chrono::seconds(5)));
    now_ms += 60'000;
    session->poll();
    EXPECT_EQ(moves(), 1u);
}

// Every delivered engine finishes a game: it mates when it can, and a mate by the user is announced.
class SessionAgainstDeliveredEngine : public Session, public ::testing::WithParamInterface<const char*> {
protected:
    fs::path engine_file() const {
        const DeliveredEngines engines = delivered_engine_paths();
        const std::map<std::string, fs::path> by_name{{"Quellon", engines.quellon},
                                                      {"TREVA96", engines.treva96},
                                                      {"Vantrosk", engines.vantrosk},
                                                      {"Ostlinder", engines.ostlinder}};
        return by_name.at(GetParam());
    }
    void play(const std::vector<std::pair<bool, const char*>>& moves) {
        for (const auto& [human, move] : moves) {
            const std::string text = move;
            ASSERT_TRUE(human ? session->game().make_human_move(text.substr(0, 2), text.substr(2, 2), "")
                              : session->game().make_engine_move(text))
                << move;
        }
    }
    [[nodiscard]] std::vector<bool> mates() const {
        std::vector<bool> user_won;
        for (const SessionEvent& e : events)
            if (e.kind == Kind::checkmate) user_won.push_back(e.user_won);
        return user_won;
    }
};

TEST_P(SessionAgainstDeliveredEngine, MatesAndIsMated) {
    start(engine_file(), fixed_depth(DEFAULT_DEPTH), 0.0);
    play({{true, "f2f3"}, {false, "e7e5"}, {true, "g2g4"}});
    session->maybe_engine_turn();
    ASSERT_TRUE(poll_until(
        [&] {
            now_ms += 1000;
            return session->game().game_over;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(session->game().move_history.back(), "d8h4");
    EXPECT_EQ(session->game().status, GameStatus::checkmate);
    EXPECT_EQ(mates(), std::vector<bool>{false});

    session->new_game(WHITE);
    play({{true, "e2e4"}, {false, "e7e5"}, {true, "f1c4"}, {false, "b8c6"}, {true, "d1h5"}, {false, "g8f6"}});
    ASSERT_TRUE(session->human_move(H5, F7, ""));
    drain();
    EXPECT_EQ(session->game().status, GameStatus::checkmate);
    EXPECT_EQ(mates(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(session->engine_turn_running());
}

INSTANTIATE_TEST_SUITE_P(All, SessionAgainstDeliveredEngine, ::testing::Values("Quellon", "TREVA96", "Vantrosk", "Ostlinder"));

}  // namespace
}  // namespace kx
