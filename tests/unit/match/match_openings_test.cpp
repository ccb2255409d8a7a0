/*
 * Checks which opening a game of a match gets, how opening files are read, and the Elo figures
 * worked out from a score. A schedule is built once and then asked by game number, counted from 1;
 * asking does not advance it. read_openings passes over entries it cannot use, but throws for a
 * missing file or one in the wrong format.
 */
#include "core/match/match_openings.h"
#include "core/match/match_statistics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace kx {
namespace {

const std::vector<MatchOpening> THREE{{"", {"e2e4"}}, {"", {"d2d4"}}, {"", {"c2c4"}}};

TEST(OpeningSchedule, RepeatGivesEachOpeningTwoGamesInARow) {
    const OpeningSchedule schedule(THREE, OpeningOrder::sequential, true);
    // With repeat, game n takes the opening at index (n - 1) / 2, modulo 3: game 7 gives 3, which
    // wraps to the first.
    const char* expected[] = {"e2e4", "e2e4", "d2d4", "d2d4", "c2c4", "c2c4", "e2e4"};
    for (int game = 1; game <= 7; ++game) EXPECT_EQ(schedule.for_game(game).moves[0], expected[game - 1]) << game;
}

TEST(OpeningSchedule, WithoutRepeatEachGameHasTheNext) {
    const OpeningSchedule schedule(THREE, OpeningOrder::sequential, false);
    EXPECT_EQ(schedule.for_game(2).moves[0], "d2d4");
    EXPECT_EQ(schedule.for_game(4).moves[0], "e2e4");
}

TEST(OpeningSchedule, TheRandomOrderIsTheSameForTheSameSeed) {
    std::vector<MatchOpening> many;
    for (const char* move : {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3"})
        many.push_back({"", {move}});
    const OpeningSchedule first(many, OpeningOrder::random, false, 7);
    const OpeningSchedule second(many, OpeningOrder::random, false, 7);
    for (int game = 1; game <= 8; ++game) EXPECT_EQ(first.for_game(game).moves, second.for_game(game).moves);
}

TEST(ReadOpenings, EpdAndPgnFilesPassUnreadableEntriesOver) {
    const testing::TempFolder folder;
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // read_openings opens it.
    std::ofstream(folder.path() / "a.epd") << "# comment\n"
                                              "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - id \"e4\";\n"
                                              "not a position\n"
                                              "8/8/8/8/8/8/8/8 w - -\n";
    const auto epd = read_openings(folder.path() / "a.epd", OpeningFormat::epd);
    ASSERT_EQ(epd.size(), 1u);
    // The EPD line has no move counters, so the FEN is completed with 0 1.
    EXPECT_EQ(epd[0].fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");

    std::ofstream(folder.path() / "a.pgn") << "[Event \"x\"]\n\n1. e4 e5 2. Nf3 *\n\n[Event \"bad\"]\n\n1. e5 *\n";
    const auto pgn = read_openings(folder.path() / "a.pgn", OpeningFormat::pgn);
    ASSERT_EQ(pgn.size(), 1u);
    EXPECT_EQ(pgn[0].fen, "");
    // Moves come back as from and to squares; the second game is dropped because 1. e5 is illegal.
    EXPECT_EQ(pgn[0].moves, (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));

    EXPECT_THROW((void)read_openings(folder.path() / "a.pgn", OpeningFormat::epd), std::runtime_error);
    EXPECT_THROW((void)read_openings(folder.path() / "missing.pgn", OpeningFormat::pgn), std::runtime_error);
}

struct EloCase {
    MatchScore score;
    double elo, los;
};

TEST(MatchStatistics, EloAndLikelihoodOfSuperiority) {
    // A score lists wins, draws and losses. 60, 20, 20 is a share of 0.7, and 400 x log10(0.7 /
    // 0.3) = 147.2. With no games the answers are 0 and 0.5, so nothing may divide by the number
    // of games unchecked.
    const EloCase cases[] = {
        {{0, 0, 0}, 0, 0.5},    {{10, 0, 10}, 0, 0.5},         {{0, 20, 0}, 0, 0.5},
        {{30, 40, 30}, 0, 0.5}, {{60, 20, 20}, 147.2, 0.9999}, {{20, 20, 60}, -147.2, 0.0001},
    };
    for (const EloCase& c : cases) {
        EXPECT_NEAR(estimate_elo(c.score).difference, c.elo, 0.1);
        EXPECT_NEAR(likelihood_of_superiority(c.score), c.los, 0.0001);
    }
    EXPECT_NEAR(likelihood_of_superiority({12, 0, 8}), 0.8145, 0.0001);
    // The share is 0.6 both times; ten times the games must narrow the margin.
    EXPECT_GT(estimate_elo({6, 0, 4}).margin, estimate_elo({60, 0, 40}).margin);
}

}  // namespace
}  // namespace kx
