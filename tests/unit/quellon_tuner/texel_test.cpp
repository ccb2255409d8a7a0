// Texel's error: the sigmoid, the mean squared error, the fit of K, and a tuning run that may only
// lower the error and only move the terms it was given.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engines/quellon/evaluation_parameters.h"
#include "tools/quellon_tuner/texel.h"
#include "tools/quellon_tuner/weight_terms.h"

namespace kx::quellon::tuner {
namespace {

TEST(Texel, ExpectedScoreIsTheLogisticOfTheEvaluation) {
    struct Case {
        double centipawns, k, expected;
    };
    const Case cases[] = {
        {0, 1.0, 0.5},
        {0, 3.0, 0.5},
        {400, 1.0, 1 / 1.1},       // ten to one
        {-400, 1.0, 1 - 1 / 1.1},  // the other side's view of the same
        {200, 2.0, 1 / 1.1},       // K scales the evaluation
        {5000, 1.0, 1.0},
        {-5000, 1.0, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(expected_score(c.centipawns, c.k), c.expected, 1e-9) << c.centipawns;
}

TEST(Texel, MeanSquaredErrorAveragesTheSquaredMisses) {
    const std::vector<double> scores = {0, 400, -400};
    const std::vector<double> results = {0.5, 1, 1};
    const double miss = 1 - 1 / 1.1;
    EXPECT_NEAR(mean_squared_error(scores, results, 1.0), (0 + miss * miss + (1 - miss) * (1 - miss)) / 3, 1e-12);
    EXPECT_EQ(mean_squared_error({}, {}, 1.0), 0);
}

TEST(Texel, FitKMatchesTheScoreRateOfEqualEvaluations) {
    // +400 won once and drawn once: the best sigmoid gives 3/4 there, 10^(K) = 3.
    const std::vector<double> scores = {400, 400, -400, -400};
    const std::vector<double> results = {1, 0.5, 0, 0.5};
    EXPECT_NEAR(fit_k(scores, results), std::log10(3.0), 0.002);
}

std::vector<LabelledPosition> won_pawn_endings() {
    std::vector<LabelledPosition> positions;
    for (const char* line : {"4k3/8/8/8/8/8/4P3/4K3 w - - c9 \"1-0\";", "8/8/3k4/8/8/2P5/8/2K5 b - - c9 \"1-0\";",
                             "8/4p3/8/8/8/8/3K4/5k2 w - - c9 \"0-1\";"}) {
        auto parsed = read_labelled_position(line);
        EXPECT_TRUE(parsed) << parsed.error;
        if (parsed) positions.push_back(*parsed.value);
    }
    return positions;
}

TEST(Texel, ScoresSharedOutOverThreadsKeepEachPositionsPlace) {
    const auto positions = won_pawn_endings();
    const std::vector<double> alone = white_scores(positions, EVALUATION_PARAMETERS);
    ASSERT_EQ(alone.size(), positions.size());
    // The pawn ending with Black to move is scored from White's side as the others are.
    EXPECT_GT(alone[1], 0);
    EXPECT_LT(alone[2], 0);
    for (const int threads : {2, 3, 8})
        EXPECT_EQ(white_scores(positions, EVALUATION_PARAMETERS, threads), alone) << threads;
    EXPECT_TRUE(white_scores({}, EVALUATION_PARAMETERS, 4).empty());
}

TEST(Texel, TuningLowersTheErrorMovingOnlyTheNamedTerms) {
    const auto positions = won_pawn_endings();
    const auto results = results_of(positions);
    TuneOptions options;
    options.terms = {"material"};
    options.max_passes = 3;
    int reports = 0;
    const EvaluationWeights tuned = tune(positions, EVALUATION_PARAMETERS, 1.0, options, [&](const TuneProgress& p) {
        ++reports;
        EXPECT_EQ(p.pass, reports);
    });
    EXPECT_LT(mean_squared_error(white_scores(positions, tuned), results, 1.0),
              mean_squared_error(white_scores(positions, EVALUATION_PARAMETERS), results, 1.0));
    // Won pawn endings ask for a dearer pawn, and nothing outside the material may move.
    EXPECT_GT(tuned.material[chess::PAWN].eg, EVALUATION_PARAMETERS.material[chess::PAWN].eg);
    EvaluationWeights with_old_material = tuned;
    std::copy(std::begin(EVALUATION_PARAMETERS.material), std::end(EVALUATION_PARAMETERS.material),
              std::begin(with_old_material.material));
    EXPECT_TRUE(with_old_material == EVALUATION_PARAMETERS);
    EXPECT_GE(reports, 1);
}

// A placement weight is tried on the positions with its piece on its square only: the error the
// tuner keeps track of must be the one a full evaluation of its result gives.
TEST(Texel, PlacementTuningKeepsTheTrueErrorOfItsResult) {
    std::vector<LabelledPosition> positions = won_pawn_endings();
    for (const char* line : {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - c9 \"1-0\";",
                             "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - c9 \"1/2-1/2\";",
                             "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 b - - c9 \"0-1\";"}) {
        auto parsed = read_labelled_position(line);
        ASSERT_TRUE(parsed) << parsed.error;
        positions.push_back(*parsed.value);
    }
    const auto results = results_of(positions);
    TuneOptions options;
    options.terms = {"placement_mg", "placement_eg"};
    options.max_passes = 4;
    options.prior = 0;
    options.threads = 2;
    double reported = 0;
    const EvaluationWeights tuned =
        tune(positions, EVALUATION_PARAMETERS, 1.0, options, [&](const TuneProgress& p) { reported = p.error; });
    const double true_error = mean_squared_error(white_scores(positions, tuned), results, 1.0);
    EXPECT_NEAR(reported, true_error, 1e-12);
    EXPECT_LT(true_error, mean_squared_error(white_scores(positions, EVALUATION_PARAMETERS), results, 1.0));
    // No position has a piece on a1 as White sees it in the first table row: those entries stay.
    EXPECT_EQ(tuned.placement_mg[chess::QUEEN][0], EVALUATION_PARAMETERS.placement_mg[chess::QUEEN][0]);
}

TEST(Texel, AStrongPriorHoldsTheWeightsWhereTheyStart) {
    TuneOptions options;
    options.terms = {"material"};
    options.prior = 1.0;  // a centipawn's move costs more than any error can gain
    const EvaluationWeights tuned = tune(won_pawn_endings(), EVALUATION_PARAMETERS, 1.0, options, nullptr);
    EXPECT_TRUE(tuned == EVALUATION_PARAMETERS);
}

TEST(Texel, TuningRefusesAnUnknownTerm) {
    TuneOptions options;
    options.terms = {"material", "no_such_term"};
    EXPECT_THROW((void)tune(won_pawn_endings(), EVALUATION_PARAMETERS, 1.0, options, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace kx::quellon::tuner
