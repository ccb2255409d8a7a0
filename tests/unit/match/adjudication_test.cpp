/*
 * Plays short lists of moves into an Adjudicator and checks at which move it ends the game, and
 * with what words. In the table test a case sets its rules, feeds its plies in order through
 * after_move, expects silence before the last ply and compares the reason there. The adjudicator
 * keeps its runs of scores between calls, so the order of plies matters and a new object starts
 * each case. The second test checks which result goes with which resigning side.
 */
#include "core/match/adjudication.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using chess::BLACK;
using chess::WHITE;

struct Ply {
    chess::Color mover;
    // The score is the mover's own view, so a side that is losing gives a negative one; nullopt
    // stands for a move without a score.
    std::optional<Score> score;
    int fullmove;
};

struct AdjudicationCase {
    const char* name;
    AdjudicationRules rules;
    std::vector<Ply> plies;
    std::optional<std::string> reason;  // at the last ply; none before it
};

TEST(Adjudicator, EndsTheGameOnlyWhenTheRuleHolds) {
    const auto cp = [](long long value) { return Score::centipawns(value); };
    // From move 10 on, two moves of both sides within 10 centipawns, the limit included, make a
    // draw: moves 10 and 11 give four plies, and the fourth, at exactly 10, ends the game.
    const DrawRule draw{.move_number = 10, .move_count = 2, .score_cp = 10};
    // The mover's own scores count: White's -600 and -500 make it lose although Black's +600 comes
    // between them.
    const ResignRule resign{.move_count = 2, .score_cp = 500};
    const AdjudicationCase cases[] = {
        {"level for two moves each",
         {.draw = draw},
         {{WHITE, cp(5), 10}, {BLACK, cp(-3), 10}, {WHITE, cp(0), 11}, {BLACK, cp(10), 11}},
         "DRAW BY ADJUDICATION"},
        {"too early",
         {.draw = draw},
         {{WHITE, cp(5), 8}, {BLACK, cp(-3), 8}, {WHITE, cp(0), 9}, {BLACK, cp(10), 9}},
         std::nullopt},
        {"one score out resets",
         {.draw = draw},
         {{WHITE, cp(5), 10}, {BLACK, cp(-30), 10}, {WHITE, cp(0), 11}, {BLACK, cp(1), 11}},
         std::nullopt},
        {"a missing score resets",
         {.draw = draw},
         {{WHITE, cp(5), 10}, {BLACK, std::nullopt, 10}, {WHITE, cp(0), 11}, {BLACK, cp(1), 11}},
         std::nullopt},
        {"white sees itself lost",
         {.resign = resign},
         {{WHITE, cp(-600), 20}, {BLACK, cp(600), 20}, {WHITE, cp(-500), 21}},
         "WHITE LOST BY ADJUDICATION"},
        {"a mate against counts",
         {.resign = resign},
         {{BLACK, Score::mate(-3), 20}, {BLACK, Score::mate(-2), 21}},
         "BLACK LOST BY ADJUDICATION"},
        {"a bound says nothing",
         {.resign = resign},
         {{BLACK, cp(-900), 20}, {BLACK, Score::centipawns(-900, Score::Bound::upper), 21}},
         std::nullopt},
        {"a winning score is no resignation",
         {.resign = resign},
         {{WHITE, cp(900), 20}, {WHITE, cp(900), 21}},
         std::nullopt},
        {"off without rules", {}, {{WHITE, cp(-900), 20}, {WHITE, cp(-900), 21}, {WHITE, cp(0), 22}}, std::nullopt},
    };
    for (const AdjudicationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Adjudicator adjudicator(c.rules);
        std::optional<Adjudicated> last;
        for (std::size_t i = 0; i < c.plies.size(); ++i) {
            last = adjudicator.after_move(c.plies[i].mover, c.plies[i].score, c.plies[i].fullmove);
            if (i + 1 < c.plies.size()) {
                ASSERT_FALSE(last) << "ply " << i;
            }
        }
        EXPECT_EQ(last ? std::optional(last->reason) : std::nullopt, c.reason);
    }
}

TEST(Adjudicator, TheResigningSideLoses) {
    // A count of 1 lets a single score decide, so the first call already holds a result.
    Adjudicator adjudicator({.resign = ResignRule{.move_count = 1, .score_cp = 300}});
    EXPECT_EQ(adjudicator.after_move(BLACK, Score::centipawns(-400), 30)->result, "1-0");
    Adjudicator other({.resign = ResignRule{.move_count = 1, .score_cp = 300}});
    EXPECT_EQ(other.after_move(WHITE, Score::centipawns(-400), 30)->result, "0-1");
}

}  // namespace
}  // namespace kx
