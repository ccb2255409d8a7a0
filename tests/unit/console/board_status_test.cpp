#include "core/console/board_status.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(BoardStatus, FirstConditionThatHoldsWins) {
    struct Case {
        BoardSituation situation;
        std::string text;
        ContinueKey key;
    };
    const Case cases[] = {
        {{.replay = std::pair{3, 10}, .game_over = true}, "REPLAY 3/10\nCONTINUE TO PLAY ON", ContinueKey::enabled},
        {{.game_over = true, .game_status = GameStatus::white_time_expired, .match_running = true},
         "WHITE TIME EXPIRED",
         ContinueKey::disabled},
        {{.match_running = true, .engine_turn = true}, "ENGINE MATCH IN PROGRESS", ContinueKey::disabled},
        {{.engine_turn = true, .white_to_move = false, .coach_question = true}, "BLACK THINKING",
         ContinueKey::unchanged},
        {{.coach_question = true}, "COACH: TAKE IT BACK? YES / NO", ContinueKey::disabled},
        {{.white_to_move = false}, "BLACK TO MOVE", ContinueKey::disabled},
    };
    for (const Case& c : cases) {
        const BoardStatus status = board_status(c.situation);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.continue_key, c.key) << c.text;
    }
}

TEST(BoardStatus, EngineRole) {
    EXPECT_EQ(engine_role({.match_on_display = true, .analysis_on = true}), "MATCH");
    EXPECT_EQ(engine_role({.analysis_on = true, .human_vs_human = true}), "ANALYSIS");
    EXPECT_EQ(engine_role({.human_vs_human = true, .engine_turn = true}), "STANDBY");
    EXPECT_EQ(engine_role({.engine_plays_white = false, .engine_turn = true}), "PLAYING BLACK");
    EXPECT_EQ(engine_role({.engine_plays_white = true}), "WHITE READY");
}

TEST(BoardStatus, GameHeaderLines) {
    EXPECT_EQ(game_header_text({}), "");
    EXPECT_EQ(game_header_text({{"White", "Ann"}}), "WHITE: Ann  /  BLACK: ?");
    EXPECT_EQ(game_header_text({{"Black", "Bo"}, {"Result", "0-1"}}), "WHITE: ?  /  BLACK: Bo\n0-1");
    EXPECT_EQ(game_header_text({{"White", "A"}, {"Black", "B"}, {"Event", "Club"}, {"Result", "1-0"}}),
              "WHITE: A  /  BLACK: B\nClub 1-0");
}

TEST(BoardStatus, MoveListRowsPairMovesWithTheirPlies) {
    const auto rows = move_list_rows({"e4", "e5", "Nf3"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, " 1.\t");
    EXPECT_EQ(rows[0].black, "e5");
    EXPECT_EQ(rows[1].white, "Nf3");
    EXPECT_EQ(rows[1].first_ply, 3);
    EXPECT_FALSE(rows[1].black);

    std::vector<std::string> long_game(24, "Nf3");
    EXPECT_EQ(move_list_rows(long_game).back().number, "12.\t");

    const auto from_black = move_list_rows({"e5", "Nf3"}, true, 7);
    EXPECT_EQ(from_black[0].white, "...");
    EXPECT_EQ(from_black[0].black, "e5");
    EXPECT_EQ(from_black[1].number, " 8.\t");
    EXPECT_EQ(from_black[1].first_ply, 2);
}

}  // namespace
}  // namespace kx
