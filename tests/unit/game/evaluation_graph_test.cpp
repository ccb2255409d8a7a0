// The evaluation graph of a game: scores turned to White's side, the positions still to search, and
// which moves lost enough to be marked.

#include "core/game/evaluation_graph.h"

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/game/coach.h"

namespace kx {
namespace {

const std::vector<std::string> FOUR_MOVES{"e2e4", "e7e5", "g1f3", "b8c6"};
const std::string START(chess::START_FEN);

TEST(EvaluationGraph, ScoresAreKeptFromWhitesSide) {
    // After 1. e4 it is Black's move: Black's +30 is White's -30.
    struct Case {
        std::string start;
        int position;
        std::optional<int> side_to_move_cp;
        std::optional<int> white_cp;
    };
    const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    const Case cases[] = {
        {START, 0, 25, 25},
        {START, 1, 30, -30},
        {START, 2, -40, -40},
        {START, 3, std::nullopt, std::nullopt},
        {after_e4, 0, 30, -30},
        {after_e4, 1, 30, 30},
    };
    for (const Case& c : cases) {
        EvaluationGraph graph(c.start, FOUR_MOVES);
        graph.record(c.position, c.side_to_move_cp);
        const GraphPoint& point = graph.points()[static_cast<std::size_t>(c.position)];
        EXPECT_TRUE(point.searched);
        EXPECT_EQ(point.white_cp, c.white_cp) << c.start << " position " << c.position;
    }
}

TEST(EvaluationGraph, BelongsToOneGameAndIgnoresPositionsOutsideIt) {
    EvaluationGraph graph(START, FOUR_MOVES);
    EXPECT_EQ(graph.size(), 5);
    EXPECT_TRUE(graph.matches(START, FOUR_MOVES));
    EXPECT_FALSE(graph.matches(START, {"e2e4"}));
    EXPECT_FALSE(graph.matches("8/8/8/8/8/8/8/K1k5 w - - 0 1", FOUR_MOVES));
    graph.record(-1, 10);
    graph.record(5, 10);
    EXPECT_FALSE(graph.any_searched());
    EXPECT_FALSE(EvaluationGraph().matches(START, FOUR_MOVES));
}

TEST(EvaluationGraph, TheSweepGoesOnFromTheShownPositionAndWrapsRound) {
    EvaluationGraph graph(START, FOUR_MOVES);
    EXPECT_EQ(graph.next_unsearched(3), 3);
    graph.record(3, 0);
    EXPECT_EQ(graph.next_unsearched(3), 4);
    graph.record(4, std::nullopt);  // a search without a score counts as done
    EXPECT_EQ(graph.next_unsearched(3), 0);
    for (int position : {0, 1, 2}) graph.record(position, 0);
    EXPECT_EQ(graph.next_unsearched(0), std::nullopt);
    EXPECT_EQ(graph.searched_count(), 5);
    EXPECT_EQ(EvaluationGraph().next_unsearched(0), std::nullopt);
}

TEST(EvaluationGraph, BlundersAreMovesThatLostTheThresholdForTheSideThatMadeThem) {
    struct Case {
        const char* what;
        std::vector<std::optional<int>> side_to_move;  // positions 0..4 as the engine scored them
        std::vector<int> blunders;
    };
    const Case cases[] = {
        {"a quiet game", {20, -25, 30, -20, 25}, {}},
        // White's 3. Nf3 (position 3) throws 200 away: Black to move now scores +180.
        {"White loses 2 pawns", {20, -25, 20, 180, -170}, {3}},
        {"exactly the threshold", {20, -25, 20, 150, -150}, {3}},
        {"one short of it", {20, -25, 20, 149, -149}, {}},
        // Black's 1...e5 (position 2): White to move goes from +25 to +300.
        {"Black loses 2.75 pawns", {20, -25, 300, -300, 300}, {2}},
        {"an unscored neighbour judges nothing", {20, std::nullopt, 900, -900, 900}, {}},
        // A mate in 9 turned into a mate in 12 is no loss; both count as the cap.
        {"mate distances", {9991, -9988, 9988, -9986, 9986}, {}},
        {"a mate thrown away", {9991, -100, 100, -100, 100}, {1}},
    };
    for (const Case& c : cases) {
        EvaluationGraph graph(START, FOUR_MOVES);
        for (std::size_t i = 0; i < c.side_to_move.size(); ++i)
            graph.record(static_cast<int>(i), c.side_to_move[i]);
        EXPECT_EQ(graph.blunders(COACH_THRESHOLD_CP), c.blunders) << c.what;
    }
}

TEST(EvaluationGraph, HeightsRunFromBlackToWhiteWinning) {
    EXPECT_DOUBLE_EQ(graph_height(0), 0.0);
    EXPECT_NEAR(graph_height(400), 0.46, 0.01);
    EXPECT_NEAR(graph_height(-400), -0.46, 0.01);
    EXPECT_GT(graph_height(9999), 0.99);
    EXPECT_LT(graph_height(-9999), -0.99);
    EXPECT_LT(graph_height(100), graph_height(200));
}

}  // namespace
}  // namespace kx
