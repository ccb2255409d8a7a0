// The session's part in an engine match, with Quellon as the console's engine: the match game takes
// the board from the play loop, ends with the runner's result and reason, and gives the play mode
// back without the engine moving by itself.

#include <gtest/gtest.h>

#include <vector>

#include "core/game/game_session.h"
#include "session_fixture.h"
#include "support/quellon_path.h"

namespace kx {
namespace {

const std::map<std::string, std::string> MATCH_HEADERS{
    {"Event", "KELMORATHIX ENGINE MATCH"}, {"White", "TREVA96"}, {"Black", "Quellon"}, {"Result", "*"}};

TEST_F(Session, AMatchGameTakesTheBoardAndGivesThePlayModeBack) {
    start(testing::quellon_path(), fixed_depth(1));
    session->begin_match_game(MATCH_HEADERS);
    drain();
    EXPECT_TRUE(session->match_running());
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_human);
    EXPECT_EQ(session->game_headers(), MATCH_HEADERS);

    EXPECT_FALSE(session->human_move(E2, E4, "")) << "the board is the engines' own";
    EXPECT_TRUE(session->play_match_move("e2e4"));
    EXPECT_FALSE(session->play_match_move("e2e4")) << "not legal any more";
    drain();
    EXPECT_EQ(count(Kind::move_played), 1);
    session->analyze_position();
    drain();
    EXPECT_EQ(status, "STOP THE MATCH FIRST");
    EXPECT_FALSE(session->analysis_on());

    session->end_match_game("0-1", "WHITE LOST ON TIME");
    EXPECT_FALSE(session->match_running());
    EXPECT_EQ(session->game_headers().at("Result"), "0-1");
    EXPECT_TRUE(session->game().game_over);
    session->leave_match();
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_engine);
    EXPECT_FALSE(session->engine_turn_running()) << "the engine waits for the user after a match";
}

TEST_F(Session, TheRunnersReasonsBecomeTheGamesStatus) {
    struct Case {
        const char* result;
        const char* reason;
        bool over;
        GameStatus status;
    };
    const std::vector<Case> cases{
        {"1/2-1/2", "THREEFOLD REPETITION", true, GameStatus::repetition},
        {"1/2-1/2", "FIFTY MOVES", true, GameStatus::fifty_moves},
        {"1-0", "BLACK LOST ON TIME", true, GameStatus::black_time_expired},
        {"1/2-1/2", "WHITE TIME EXPIRED, NO MATING MATERIAL", true, GameStatus::white_time_expired},
        {"*", "MATCH STOPPED", false, GameStatus::playing},
    };
    start(testing::quellon_path(), fixed_depth(1));
    for (const Case& c : cases) {
        session->begin_match_game(MATCH_HEADERS);
        ASSERT_TRUE(session->play_match_move("g1f3"));
        session->end_match_game(c.result, c.reason);
        EXPECT_EQ(session->game().game_over, c.over) << c.reason;
        EXPECT_EQ(session->game().status, c.status) << c.reason;
        EXPECT_EQ(session->game_headers().at("Result"), c.result);
    }
    session->leave_match();
}

TEST_F(Session, KeysThatTakeTheBoardTellTheMatchFirst) {
    start(testing::quellon_path(), fixed_depth(1));
    std::vector<GameSession::BoardClaim> claims;
    session->set_board_claim_hook([&](GameSession::BoardClaim claim) {
        claims.push_back(claim);
        // The match gives the board up at once, as the console's does.
        session->leave_match();
    });
    session->begin_match_game(MATCH_HEADERS);
    ASSERT_TRUE(session->play_match_move("e2e4"));
    session->take_back();
    EXPECT_FALSE(session->match_running());
    EXPECT_TRUE(session->game().move_history.empty()) << "the takeback itself still happens";
    session->enter_setup();
    session->cancel_setup();
    session->new_game(WHITE);
    using Claim = GameSession::BoardClaim;
    EXPECT_EQ(claims, (std::vector<Claim>{Claim::take_back, Claim::new_board, Claim::new_board}));

    // A mode chosen while a match holds the board is not undone when the match ends.
    session->begin_match_game(MATCH_HEADERS);
    session->set_play_mode(PlayMode::human_vs_human);
    session->leave_match();
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_human);
    session->set_board_claim_hook({});
}

}  // namespace
}  // namespace kx
