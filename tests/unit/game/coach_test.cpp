// The coach's rules: reading scores, the verdict's threshold, what the engine's line lets it expect,
// and the question's three lines.

#include "core/game/coach.h"

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"

namespace kx {
namespace {

using namespace chess;

// Dereferences the result unchecked, so the FEN passed in must be one that read_fen accepts.
Board position(const char* fen) { return *read_fen(fen).value; }

TEST(Coach, ScoresAreCentipawnsOrMateDistances) {
    struct Case {
        std::optional<Score> score;
        std::optional<int> cp;
    };
    // A mate in n counts as 10000 - n, and being mated in n as -10000 + n, so a nearer mate weighs
    // more: mate in 1 is 9999, in 3 is 9997. Mate 0 is the bottom of the scale, -10000.
    const Case cases[] = {
        {Score::centipawns(35), 35},    {Score::centipawns(-120), -120}, {Score::mate(1), 9999},
        {Score::mate(-1), -9999},       {Score::mate(3), 9997},          {Score::mate(0), -10000},
        {Score::centipawns(0), 0},      {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(score_cp(c.score), c.cp);
}

TEST(Coach, TheVerdictNeedsBothScoresAndTheThreshold) {
    // The verdict is the second score minus the first, and the threshold itself counts: 190 - 20 =
    // 170 passes, 189 - 20 = 169 does not.
    EXPECT_EQ(coach_verdict(20, 190, 170), 170) << "exactly the threshold";
    EXPECT_EQ(coach_verdict(20, 189, 170), std::nullopt);
    EXPECT_EQ(coach_verdict(std::nullopt, 900, 170), std::nullopt);
    EXPECT_EQ(coach_verdict(20, std::nullopt, 170), std::nullopt);
    EXPECT_EQ(coach_verdict(150, 9997, 170), 9847) << "a mate found after the user's move";
}

TEST(Coach, TheExpectationComesFromTheLineBehindTheEngineMove) {
    // After 1. e4 (the engine, White, played it) Black is to move.
    const Board after_e4 = position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // Builds a search result from its line and score; the default of 40 lets most cases name the
    // line alone.
    const auto info = [](const char* pv, std::optional<Score> score = Score::centipawns(40)) {
        SearchInfo status;
        status.pv = pv;
        status.score = score;
        return status;
    };
    struct Case {
        const char* name;
        SearchInfo status;
        bool book;
        const char* played;
        bool expected;
        const char* log;
    };
    // A book move, a missing score or a line of one move gives no expectation and no log line, as
    // nothing contradicts the game. A line that starts with another move, or whose second move is
    // unreadable or illegal, is logged with the reason.
    const Case cases[] = {
        {"the line fits", info("e2e4 e7e5 g1f3"), false, "e2e4", true, ""},
        {"a book move", info("e2e4 e7e5"), true, "e2e4", false, ""},
        {"no score", info("e2e4 e7e5", std::nullopt), false, "e2e4", false, ""},
        {"one move only", info("e2e4"), false, "e2e4", false, ""},
        {"another first move", info("d2d4 d7d5"), false, "e2e4", false,
         "coach: no expectation, the engine's line starts with d2d4 but it played e2e4"},
        {"no UCI reply", info("e2e4 e5"), false, "e2e4", false,
         "coach: no expectation, the engine's line continues with \"e5\""},
        {"an illegal reply", info("e2e4 e7e4"), false, "e2e4", false,
         "coach: no expectation, the engine's expected reply e7e4 is not legal in "
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
    };
    for (const Case& c : cases) {
        const ExpectationReading reading = read_coach_expectation(after_e4, c.status, c.book, c.played);
        EXPECT_EQ(reading.expectation.has_value(), c.expected) << c.name;
        EXPECT_EQ(reading.log_line, c.log) << c.name;
    }
    const auto fits = read_coach_expectation(after_e4, info("e2e4 e7e5 g1f3"), false, "e2e4").expectation;
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->reply, "e7e5");
    // The score is taken over as the engine gave it, without a change of sign for the side to
    // move.
    EXPECT_EQ(fits->score, 40);
    EXPECT_EQ(fits->fen, write_fen(after_e4));
}

TEST(Coach, TheQuestionNamesTheMoveItsLossAndTheBetterOne) {
    // Black to move; the engine expected Nh5, hitting the queen.
    const Board before = position("rnb1kb1r/pppp1ppp/5n2/4p3/4P2q/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // Scores are from the engine's side, so a rise is the user's loss: from -50 to 9997 is 10047
    // centipawns, shown below as 100.5 pawns.
    const CoachExpectation expectation{write_fen(before), -50, "f6h5"};
    const CoachCheck bad = coach_check(expectation, before, "a7a6", 9997);
    ASSERT_TRUE(bad.question);
    EXPECT_EQ(bad.question->lines[0], "COACH: BAD MOVE");
    EXPECT_EQ(bad.question->lines[1], "a6 LOSES 100.5");
    EXPECT_EQ(bad.question->lines[2], "BETTER: Nh5");

    // Playing the expected reply raises no question, however large the change in score.
    EXPECT_FALSE(coach_check(expectation, before, "f6h5", 9997).question) << "the move the engine expected";
    EXPECT_FALSE(coach_check(expectation, before, "a7a6", 119).question) << "a loss of 169";
    EXPECT_TRUE(coach_check(expectation, before, "a7a6", 120).question) << "a loss of exactly 170";

    // e1e2 moves a white king while Black is to move. The change from -50 to 900 would be enough
    // for a question, but the better move cannot be named, so the check ends with a log line.
    const CoachExpectation stale{write_fen(before), -50, "e1e2"};
    const CoachCheck skipped = coach_check(stale, before, "a7a6", 900);
    EXPECT_FALSE(skipped.question);
    EXPECT_EQ(skipped.log_line, "coach: verdict skipped, the expected reply e1e2 is not legal in " + write_fen(before));
}

}  // namespace
}  // namespace kx
