/*
 * Records games into a MatchSeries and checks the tally, the score and progress texts, the PGN and
 * results files, and resuming after a crash. The fixture builds a series in a temporary folder
 * with a fixed start time, so file names and dates are known; results and moves are handed to
 * record, and no engine runs. record adds the next game to the tally and appends it to a PGN file
 * named by start second and engines. resume_series counts the games of such a file into a newly
 * built series.
 */
#include "core/match/match_series.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/base/local_time.h"
#include "core/chess/pgn_reader.h"
#include "core/match/series_resume.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// The paths need not exist. Where no name is given, the file name without .exe serves as the
// engine's name, as in Vantrosk.
const EngineSpec TREVA{"/engines/TREVA96", std::nullopt, Json::object(), false};
const EngineSpec VANTROSK{"/engines/Vantrosk.exe", std::nullopt, Json::object(), false};
const std::vector<std::string> SCHOLARS_MATE{"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"};

// Turns a local date and time into a time point. std::tm counts years from 1900 and months from 0,
// so 2026 and 3 go in as 126 and 2.
MatchSeries::TimePoint at(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies; the 0 from the
    // initialisation would claim standard time and could shift the hour.
    when.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&when));
}

class SeriesTest : public ::testing::Test {
protected:
    // Must stay declared before series, whose initialiser calls folder.path(): members are built
    // in order of declaration.
    testing::TempFolder folder;
    MatchSeries series{
        TREVA, VANTROSK, MatchSettings{.depth = 6}, 10, folder.path() / "matches", at(2026, 3, 7, 9, 5, 3)};

    // Records a game with the colours of its number.
    void play(const std::string& result, const std::string& reason = "CHECKMATE") {
        // The colours are taken before record, which moves next_game on.
        const auto [white, black] = series.colours(series.next_game());
        (void)series.record(white, black, result, reason, {});
    }
};

TEST_F(SeriesTest, ColoursAlternateFromTheFirstEngineAsWhite) {
    EXPECT_EQ(series.colours(1).first.path, TREVA.path);
    EXPECT_EQ(series.colours(2).first.path, VANTROSK.path);
    EXPECT_EQ(series.colours(2).second.path, TREVA.path);
    EXPECT_EQ(series.colours(3).first.path, TREVA.path);
}

TEST_F(SeriesTest, PgnFileIsNamedByStartTimeAndEngines) {
    EXPECT_EQ(series.pgn_path(), folder.path() / "matches" / "20260307-090503_TREVA96_vs_Vantrosk.pgn");
    EXPECT_EQ(series.results_path(), folder.path() / "matches" / "results.txt");
    // A given name goes into the file name instead of the path, and a run of spaces and brackets
    // becomes one underscore: "Big (hash) 2" gives Big_hash_2.
    const EngineSpec saved{"/x/sf", "Big (hash) 2", Json::object(), false};
    const MatchSeries named(saved, TREVA, {}, 2, folder.path(), at(2026, 3, 7, 9, 5, 3));
    EXPECT_EQ(named.pgn_path().filename(), "20260307-090503_Big_hash_2_vs_TREVA96.pgn");
}

// Results are written from White's side but tallied by engine: 1-0 three times gives 2 - 1,
// because VANTROSK has White in game 2.
struct TallyCase {
    std::vector<std::string> results;  // games 1, 2, 3 ... each with the colours of its number
    double first_points, second_points;
    int first_wins, draws, second_wins, unfinished;
    const char* score_line;
};

TEST_F(SeriesTest, TallyFollowsTheColoursOfEachGame) {
    // A game that ends in * counts as played but scores for nobody: 0-1, a draw and * make 0.5 -
    // 1.5.
    const TallyCase cases[] = {
        {{}, 0, 0, 0, 0, 0, 0, "TREVA96 0 - 0 VANTROSK"},
        {{"1-0", "1-0", "1-0"}, 2, 1, 2, 0, 1, 0, "TREVA96 2 - 1 VANTROSK  +2 =0 -1"},
        {{"0-1", "1/2-1/2", "*"}, 0.5, 1.5, 0, 1, 1, 1, "TREVA96 0.5 - 1.5 VANTROSK  +0 =1 -1"},
        {{"1/2-1/2", "0-1"}, 1.5, 0.5, 1, 1, 0, 0, "TREVA96 1.5 - 0.5 VANTROSK  +1 =1 -0"},
    };
    for (const TallyCase& c : cases) {
        MatchSeries fresh(TREVA, VANTROSK, {.depth = 6}, 10, folder.path(), at(2026, 3, 7, 9, 5, 3));
        for (const std::string& result : c.results) {
            const auto [white, black] = fresh.colours(fresh.next_game());
            (void)fresh.record(white, black, result, "CHECKMATE", {});
        }
        SCOPED_TRACE(c.score_line);
        EXPECT_EQ(fresh.points(MatchSeries::FIRST), c.first_points);
        EXPECT_EQ(fresh.points(MatchSeries::SECOND), c.second_points);
        EXPECT_EQ(fresh.wins(MatchSeries::FIRST), c.first_wins);
        EXPECT_EQ(fresh.draws(), c.draws);
        EXPECT_EQ(fresh.wins(MatchSeries::SECOND), c.second_wins);
        EXPECT_EQ(fresh.unfinished(), c.unfinished);
        EXPECT_EQ(fresh.score_line(), c.score_line);
        EXPECT_EQ(fresh.played(), static_cast<int>(c.results.size()));
    }
}

TEST_F(SeriesTest, AnEngineAgainstTheVerySameSpecKeepsTwoTallies) {
    // The specs are equal, so they cannot tell the sides apart; the game number must. White's win
    // goes to the first side in game 1 and to the second in game 2.
    MatchSeries mirror(TREVA, TREVA, {.depth = 1}, 2, folder.path(), at(2026, 3, 7, 9, 5, 3));
    (void)mirror.record(TREVA, TREVA, "1-0", "CHECKMATE", {});
    (void)mirror.record(TREVA, TREVA, "1-0", "CHECKMATE", {});
    EXPECT_EQ(mirror.wins(MatchSeries::FIRST), 1);
    EXPECT_EQ(mirror.wins(MatchSeries::SECOND), 1);
}

TEST_F(SeriesTest, ProgressAndSummaryFollowTheGames) {
    EXPECT_EQ(series.progress_line(), "GAME 1 OF 10");
    play("1-0");
    play("1/2-1/2", "THREEFOLD REPETITION");
    play("*", "MATCH STOPPED");
    // The line names the next game, so three recorded games, the stopped one included, give 4.
    EXPECT_EQ(series.progress_line(), "GAME 4 OF 10");
    EXPECT_FALSE(series.finished());
    EXPECT_EQ(series.summary(),
              "TREVA96 vs Vantrosk: 3 of 10 games, fixed depth 6. TREVA96 +1 =1 -0, 1 unfinished. Score 1.5 - 0.5.");
    for (int i = 0; i < 7; ++i) play("0-1");
    EXPECT_TRUE(series.finished());
    EXPECT_EQ(series.progress_line(), "SERIES OF 10 GAMES FINISHED");
}

TEST_F(SeriesTest, GamesAreAppendedAsPgnWithTerminationAndCondition) {
    const std::string text = series.record(TREVA, VANTROSK, "1-0", "CHECKMATE", SCHOLARS_MATE);
    (void)series.record(VANTROSK, TREVA, "*", "MATCH STOPPED", {"d2d4", "e7e6", "e1e8"});
    EXPECT_EQ(text,
              "[Event \"KELMORATHIX 3100 engine match\"]\n"
              "[Site \"KELMORATHIX 3100\"]\n"
              "[Date \"2026.03.07\"]\n"
              "[Round \"1\"]\n"
              "[White \"TREVA96\"]\n"
              "[Black \"Vantrosk\"]\n"
              "[Result \"1-0\"]\n"
              "[Termination \"Checkmate\"]\n"
              "[MatchCondition \"fixed depth 6\"]\n"
              "\n"
              "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0");
    const std::string file = testing::read_text(series.pgn_path());
    EXPECT_TRUE(file.starts_with(text + "\n\n[Event"));
    // After d4 e6 the move e1e8 is illegal, so the movetext stops there and still closes with the
    // result.
    EXPECT_TRUE(file.ends_with("Match Stopped\"]\n[MatchCondition \"fixed depth 6\"]\n\n1. d4 e6 *\n\n")) << file;
    const auto games = chess::read_pgn_games(file);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].tag("Round"), "2");
    EXPECT_EQ(games[1].moves.size(), 2u);  // the illegal third move ends the list
}

TEST_F(SeriesTest, AStartPositionIsWrittenAsSetUpAndFen) {
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    // The game number is passed in, so 4 is accepted although the series has recorded nothing. The
    // moves are read from the given position, not from the usual start.
    const std::string text = series.pgn_text(TREVA, VANTROSK, "*", "MOVE LIMIT REACHED", {"e2e4"}, 4, fen);
    EXPECT_NE(text.find("[Termination \"Move Limit Reached\"]\n[MatchCondition \"fixed depth 6\"]\n[SetUp \"1\"]\n"
                        "[FEN \"" +
                        fen + "\"]\n\n1. e4 *"),
              std::string::npos)
        << text;
}

TEST(TerminationWords, EveryWordCapitalised) {
    EXPECT_EQ(termination_words("WHITE LOST ON TIME"), "White Lost On Time");
    EXPECT_EQ(termination_words("BLACK TIME EXPIRED, NO MATING MATERIAL"), "Black Time Expired, No Mating Material");
    EXPECT_EQ(termination_words("MATCH STOPPED"), "Match Stopped");
}

TEST_F(SeriesTest, TwoSeriesOfTheSameSecondAppendToOneFile) {
    // The same second and the same engines give the same path, so the second series must append
    // and not overwrite.
    MatchSeries twin(TREVA, VANTROSK, {.depth = 6}, 10, folder.path() / "matches", at(2026, 3, 7, 9, 5, 3));
    (void)series.record(TREVA, VANTROSK, "1-0", "CHECKMATE", SCHOLARS_MATE);
    (void)twin.record(TREVA, VANTROSK, "0-1", "WHITE LOST ON TIME", {"e2e4"});
    ASSERT_EQ(twin.pgn_path(), series.pgn_path());
    EXPECT_EQ(chess::read_pgn_games(testing::read_text(series.pgn_path())).size(), 2u);
}

TEST_F(SeriesTest, ResultsLineIsAppendedOncePerSeries) {
    play("1-0");
    series.write_results_line();
    // The start time and the order of engines differ but the folder is the same, so both lines
    // land in one results.txt. A series without games still gets its line.
    MatchSeries other(VANTROSK, TREVA, {.movetime_ms = 1000}, 2, folder.path() / "matches", at(2026, 3, 8, 10, 0, 0));
    other.write_results_line();
    EXPECT_EQ(testing::read_text(series.results_path()),
              "2026-03-07 09:05  TREVA96 vs Vantrosk: 1 of 10 games, fixed depth 6. TREVA96 +1 =0 -0. Score 1 - 0."
              "  (20260307-090503_TREVA96_vs_Vantrosk.pgn)\n"
              "2026-03-08 10:00  Vantrosk vs TREVA96: 0 of 2 games, 1.0 s per move. Vantrosk +0 =0 -0. Score 0 - 0."
              "  (20260308-100000_Vantrosk_vs_TREVA96.pgn)\n");
}

TEST_F(SeriesTest, AWriteFailureReachesTheCallerAndTheTallyStands) {
    // A plain file stands where the matches folder should be, so no folder can be made there and
    // no game file written below it.
    std::ofstream(folder.path() / "blocked") << "a file where the folder should be";
    MatchSeries blocked(TREVA, VANTROSK, {.depth = 6}, 4, folder.path() / "blocked", at(2026, 3, 7, 9, 5, 3));
    EXPECT_THROW((void)blocked.record(TREVA, VANTROSK, "1-0", "CHECKMATE", {}), std::runtime_error);
    // The failed write does not take the game back out of the tally.
    EXPECT_EQ(blocked.played(), 1);
    EXPECT_EQ(blocked.points(MatchSeries::FIRST), 1);
    EXPECT_THROW(blocked.write_results_line(), std::runtime_error);
}

// A series file as a crash leaves it: whole games, then part of one.
class SeriesResumeTest : public SeriesTest {
protected:
    std::string whole_games() {
        play("1-0");
        play("1/2-1/2", "DRAW BY ADJUDICATION");
        return testing::read_text(series.pgn_path());
    }
    // Builds a series with the engines and start time of the fixture's own, hence the same PGN
    // path, but with an empty tally, as after a restart.
    MatchSeries reopened() {
        return MatchSeries(TREVA, VANTROSK, {.depth = 6}, 10, folder.path() / "matches", at(2026, 3, 7, 9, 5, 3));
    }
};

TEST_F(SeriesResumeTest, WholeGamesAreCountedAndACutGameIsDropped) {
    const std::string whole = whole_games();
    const std::string third = series.pgn_text(TREVA, VANTROSK, "0-1", "WHITE LOST ON TIME", SCHOLARS_MATE, 3);
    // Cut inside the tags, inside the moves, and before the closing line ends.
    for (const std::size_t keep : {std::size_t(30), third.size() - 6, third.size()}) {
        SCOPED_TRACE(keep);
        // A recorded game is followed by a line break and a blank line. With keep at third.size()
        // the text is complete, result included, but that ending is missing, so the game still
        // counts as cut.
        std::ofstream(series.pgn_path(), std::ios::binary | std::ios::trunc) << whole << third.substr(0, keep);
        MatchSeries again = reopened();
        EXPECT_EQ(resume_series(again), (std::set<int>{1, 2}));
        EXPECT_EQ(again.played(), 2);
        EXPECT_EQ(again.score_line(), "TREVA96 1.5 - 0.5 VANTROSK  +1 =1 -0");
        // The file is cut back to the whole games, so a game appended later follows directly after
        // game 2.
        EXPECT_EQ(testing::read_text(series.pgn_path()), whole);
    }
}

TEST_F(SeriesResumeTest, AFileOfOtherEnginesIsRefusedAndCountsNothing) {
    (void)whole_games();
    // Swapping the engines changes the file name, so the file is copied to the new path. The names
    // in its tags then disagree with the colours this series expects.
    MatchSeries other(VANTROSK, TREVA, {.depth = 6}, 10, folder.path() / "matches", at(2026, 3, 7, 9, 5, 3));
    std::filesystem::copy_file(series.pgn_path(), other.pgn_path());
    EXPECT_THROW((void)resume_series(other), std::runtime_error);
    EXPECT_EQ(other.played(), 0);
}

TEST_F(SeriesResumeTest, NoFileIsNothingToResume) {
    // No game has been recorded, so there is no PGN file yet; that gives an empty set, not an
    // exception.
    MatchSeries fresh = reopened();
    EXPECT_TRUE(resume_series(fresh).empty());
}

}  // namespace
}  // namespace kx
