// The game on the board as PGN: the result a finished game really came to, the tags a saved game
// carries, and the refusal of a history that is not legal.

#include "core/game/game_pgn.h"

#include <gtest/gtest.h>

#include "core/chess/fen.h"

namespace kx {
namespace {

ChessGame played(const std::vector<std::string>& moves) {
    ChessGame game;
    game.reset();
    for (const std::string& move : moves) EXPECT_TRUE(game.make_engine_move(move)) << move;
    return game;
}

TEST(GameResult, FollowsHowTheGameEnded) {
    struct Case {
        GameStatus status;
        chess::Color user;
        const char* result;
    };
    const Case cases[] = {
        {GameStatus::resigned, chess::WHITE, "0-1"},          {GameStatus::resigned, chess::BLACK, "1-0"},
        {GameStatus::white_time_expired, chess::WHITE, "0-1"}, {GameStatus::black_time_expired, chess::WHITE, "1-0"},
        {GameStatus::stalemate, chess::WHITE, "1/2-1/2"},      {GameStatus::repetition, chess::WHITE, "1/2-1/2"},
    };
    for (const Case& c : cases) {
        ChessGame game = played({"e2e4"});
        game.status = c.status;
        game.game_over = true;
        EXPECT_EQ(game_result(game, c.user), c.result) << int(c.status);
    }
    const ChessGame mate = played({"f2f3", "e7e5", "g2g4", "d8h4"});
    EXPECT_EQ(game_result(mate, chess::WHITE), "0-1") << "the side to move is mated";
    EXPECT_EQ(game_result(played({"e2e4"}), chess::WHITE), "*");
}

TEST(GamePgn, ANewGameHasTheRosterWithItsPlaceholders) {
    const ChessGame game = played({});
    const std::map<std::string, std::string> none;
    EXPECT_EQ(game_pgn_text({game, none, std::nullopt, chess::WHITE}),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n[Black \"?\"]\n"
              "[Result \"*\"]\n\n*\n");
}

TEST(GamePgn, AFinishedGameSaysItsRealResultAndItsClock) {
    const ChessGame mate = played({"f2f3", "e7e5", "g2g4", "d8h4"});
    const std::map<std::string, std::string> loaded{{"White", "Me"}, {"Result", "*"}, {"TimeControl", "40/7200"}};
    const std::string text = game_pgn_text({mate, loaded, "300", chess::WHITE});
    EXPECT_NE(text.find("[Result \"0-1\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[TimeControl \"40/7200\"]"), std::string::npos) << "the loaded game's own clock stays";
    EXPECT_NE(text.find("1. f3 e5 2. g4 Qh4# 0-1\n"), std::string::npos) << text;

    const std::map<std::string, std::string> none;
    EXPECT_NE(game_pgn_text({mate, none, "300", chess::WHITE}).find("[TimeControl \"300\"]"), std::string::npos);
}

TEST(GamePgn, AGameFromAPositionCarriesItsFenAndAnIllegalHistoryIsRefused) {
    ChessGame game;
    game.reset();
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    game.initial_fen = fen;
    game.board = *chess::read_fen(fen).value;
    ASSERT_TRUE(game.make_engine_move("e2e4"));
    const std::map<std::string, std::string> none;
    const std::string text = game_pgn_text({game, none, std::nullopt, chess::WHITE});
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"" + fen + "\"]"), std::string::npos) << text;

    game.move_history.push_back("e1e3");
    EXPECT_THROW(
        {
            try {
                (void)game_pgn_text({game, none, std::nullopt, chess::WHITE});
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "Illegal move in game history: e1e3");
                throw;
            }
        },
        std::invalid_argument);
}

}  // namespace
}  // namespace kx
