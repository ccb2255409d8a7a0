// What SAVE writes is read by another program: pgn-extract takes every saved game without a word and
// our own reader gives back the same moves and tags, a game from a set-up position included. A SAVE
// that cannot be written leaves the file that was there whole.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base/text_helpers.h"
#include "core/chess/fen.h"
#include "core/chess/pgn_reader.h"
#include "core/chess/uci_move.h"
#include "gui/games/games_view_fixture.h"
#include "support/file_text.h"

namespace kx {
namespace {

constexpr const char* PGN_EXTRACT = "/usr/games/pgn-extract";

class SavedGamesCheckedTest : public GamesViewTest {
protected:
    void play(std::initializer_list<std::pair<chess::Square, chess::Square>> moves) {
        for (const auto& [from, to] : moves) ASSERT_TRUE(session.human_move(from, to, ""));
    }
    // Saves, has pgn-extract read the file, and reads it back.
    void check_saved(const std::string& name) {
        const fs::path file = folder.path() / (name + ".pgn");
        (void)save_to(file);
        ASSERT_EQ(status, "GAME SAVED: " + ascii_upper(name) + ".PGN");

        const fs::path log = folder.path() / (name + ".log"), out = folder.path() / (name + ".out");
        const std::string command = std::string(PGN_EXTRACT) + " -s -l '" + log.string() + "' -o '" + out.string() +
                                    "' '" + file.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
        EXPECT_EQ(testing::read_text(log), "") << name << ": pgn-extract complained";
        EXPECT_EQ(chess::read_pgn_games(testing::read_text(out)).size(), 1u) << name;

        const std::vector<chess::PgnGame> games = chess::read_pgn_games(testing::read_text(file));
        ASSERT_EQ(games.size(), 1u) << name;
        const chess::PgnGame& game = games.front();
        EXPECT_EQ(game.error, "") << name;
        std::vector<std::string> moves;
        for (const chess::Move move : game.moves) moves.push_back(chess::to_uci(move));
        EXPECT_EQ(moves, session.game().move_history) << name;
        EXPECT_EQ(chess::write_fen(game.start), session.game().initial_fen) << name;
        for (const auto& [tag, value] : session.game_headers()) EXPECT_EQ(game.tag(tag), value) << name << " " << tag;
    }
};

TEST_F(SavedGamesCheckedTest, PgnExtractReadsEverySavedGameAndOurReaderGivesItBack) {
    if (!fs::exists(PGN_EXTRACT)) GTEST_SKIP() << "pgn-extract is not installed (scripts/install_deps.sh)";
    check_saved("new");

    play({{chess::E2, chess::E4}, {chess::E7, chess::E5}, {chess::G1, chess::F3}, {chess::B8, chess::C6}});
    check_saved("live");

    (void)open("tags.pgn",
               "[Event \"Quotes \\\"and\\\" back\\\\slashes\"]\n[White \"Ljubojevi\xC4\x87\"]\n[Black \"H\xFC"
               "bner\"]\n"
               "[Annotator \"Someone\"]\n[TimeControl \"40/7200\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
    check_saved("loaded");

    auto board = chess::read_fen("7k/8/6K1/8/8/8/8/R7 b - - 3 40");
    ASSERT_TRUE(board);
    ASSERT_FALSE(session.start_from_position(*board.value));
    play({{chess::H8, chess::G8}, {chess::A1, chess::A8}});
    ASSERT_TRUE(session.game().game_over) << "checkmate from a set-up position";
    check_saved("setup");
    EXPECT_NE(
        testing::read_text(folder.path() / "setup.pgn").find("[SetUp \"1\"]\n[FEN \"7k/8/6K1/8/8/8/8/R7 b - - 3 40\"]"),
        std::string::npos);
}

TEST_F(SavedGamesCheckedTest, ASaveThatFailsLeavesTheOldFileWhole) {
    const fs::path file = folder.path() / "keep.pgn";
    std::ofstream(file) << "[White \"Old\"]\n\n1. e4 *\n";
    // The twin's name taken by a folder: the new text cannot be written.
    fs::create_directories(folder.path() / "keep.pgn.tmp" / "inside");
    std::string box;
    answer_box(box);
    (void)save_to(file);
    EXPECT_EQ(box, "SAVE ERROR: The game could not be written to " + file.string() + ".");
    EXPECT_EQ(testing::read_text(file), "[White \"Old\"]\n\n1. e4 *\n");
}

}  // namespace
}  // namespace kx
