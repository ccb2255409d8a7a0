// The tuner's positions: the EPD lines with their results, which positions count as quiet, and the
// collection from PGN games (decided games only, each position once).

#include <gtest/gtest.h>

#include <string>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "tools/quellon_tuner/position_set.h"

namespace kx::quellon::tuner {
namespace {

chess::Board board_of(const char* fen) {
    auto parsed = chess::read_fen(fen);
    EXPECT_TRUE(parsed) << fen;
    return parsed ? *parsed.value : chess::Board();
}

TEST(LabelledPosition, ReadsBackWhatItWrites) {
    struct Case {
        const char* fen;
        const char* result;
        double white_score;
    };
    const Case cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "1-0", 1.0},
        {"8/8/3k4/8/8/2P5/8/2K5 b - - 0 40", "1/2-1/2", 0.5},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "0-1", 0.0},
    };
    for (const Case& c : cases) {
        const chess::Board board = board_of(c.fen);
        const std::string line = write_labelled_position(board, c.result);
        const auto read = read_labelled_position(line);
        ASSERT_TRUE(read) << line << ": " << read.error;
        EXPECT_EQ(read.value->board.key(), board.key()) << line;
        EXPECT_EQ(read.value->result, c.white_score) << line;
    }
}

TEST(LabelledPosition, RefusesLinesWithoutAPositionOrAResult) {
    for (const char* line : {"", "8/8/3k4/8/8/2P5/8/2K5 b - -", "8/8/3k4/8/8/2P5/8/2K5 b - - c9 \"*\";",
                             "8/8/3k4/8/8/2P5/8/2K5 b - - c9 \"1-0", "8/8/3k4/8/8/2P5/8 b - - c9 \"1-0\";",
                             "8/8/8/8/8/2P5/8/2K5 b - - c9 \"1-0\";", "garbage c9 \"0-1\";"})
        EXPECT_FALSE(read_labelled_position(line)) << line;
}

TEST(QuietSample, LeavesOutChecksCapturesAndWinningCaptures) {
    struct Case {
        const char* what;
        const char* fen;
        const char* played;
        int ply;
        bool quiet;
    };
    const Case cases[] = {
        {"quiet middlegame", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "e1g1", 20, true},
        {"still in the opening", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "e1g1", 11,
         false},
        {"a capture played", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "c4f7", 20, false},
        {"in check", "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 3", "c2c3", 20, false},
        {"a piece hangs", "rnbqkb1r/pppp1ppp/8/4p3/4n3/3P4/PPP2PPP/RNBQKBNR w KQkq - 0 4", "g1f3", 20, false},
    };
    for (const Case& c : cases) {
        const chess::Board board = board_of(c.fen);
        const auto played = chess::parse_uci_move(board, c.played);
        ASSERT_TRUE(played) << c.what;
        EXPECT_EQ(is_quiet_sample(board, *played, c.ply), c.quiet) << c.what;
    }
}

constexpr const char* GAMES =
    "[Event \"decided\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 1-0\n\n"
    "[Event \"unfinished\"]\n[Result \"*\"]\n\n"
    "1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 h6 7. Bh4 b6 8. cxd5 Nxd5 9. Bxe7 Qxe7 *\n";

TEST(QuietPositionCollector, TakesDecidedGamesOnlyAndEachPositionOnce) {
    QuietPositionCollector collector;
    collector.add_games(GAMES);
    EXPECT_EQ(collector.games_used(), 1u);
    // Twenty plies, the first twelve of them the opening's.
    const std::size_t count = collector.lines().size();
    EXPECT_GT(count, 0u);
    EXPECT_LE(count, 8u);
    for (const std::string& line : collector.lines()) {
        const auto read = read_labelled_position(line);
        ASSERT_TRUE(read) << line;
        EXPECT_EQ(read.value->result, 1.0) << line;
    }
    collector.add_games(GAMES);
    EXPECT_EQ(collector.lines().size(), count);
    collector.add_games("not a PGN at all {");
    EXPECT_EQ(collector.lines().size(), count);
}

}  // namespace
}  // namespace kx::quellon::tuner
