#pragma once
// Texel's tuning: the static evaluation of quiet positions, turned into an expected score by a
// sigmoid, against the results of the games they come from. K, the sigmoid's scale, is fitted
// first with the weights as they are; then coordinate descent moves each weight a step at a time
// while the mean squared error, plus a prior that holds the weights near their start, falls: a set
// of some ten thousand games cannot tell a rare term's worth, and without the prior the rare terms
// run wild. Pure functions; any thread (the progress callback runs on the caller's). With more than one
// thread, the evaluations are shared out over threads of their own.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engines/quellon/evaluation_weights.h"
#include "tools/quellon_tuner/position_set.h"

namespace kx::quellon::tuner {

// White's expected score for an evaluation of `centipawns` from White's side.
[[nodiscard]] double expected_score(double centipawns, double k);
// Mean of (result - expected_score)^2; `scores` and `results` pair up one to one.
[[nodiscard]] double mean_squared_error(std::span<const double> scores, std::span<const double> results, double k);
// The K that makes the error smallest for these scores, to within 0.001.
[[nodiscard]] double fit_k(std::span<const double> scores, std::span<const double> results);

// The static evaluation from White's side for each position, shared out over `threads` threads.
[[nodiscard]] std::vector<double> white_scores(std::span<const LabelledPosition> positions,
                                               const EvaluationWeights& weights, int threads = 1);
[[nodiscard]] std::vector<double> results_of(std::span<const LabelledPosition> positions);

struct TuneOptions {
    std::vector<std::string> terms;  // names from weight_terms(); empty: every term
    int first_step = 8;              // halved down to 1 whenever a pass finds nothing to change
    int max_passes = 40;
    // Objective added per squared centipawn that a weight moved from its start. This value gave the
    // lowest error on the held-out games of the first position set (1,020 games); 1e-6 did worse.
    double prior = 3e-6;
    int threads = 1;  // for the evaluations of the position set
};

struct TuneProgress {
    int pass = 0;
    int step = 0;
    int changed = 0;   // weights moved in this pass
    double error = 0;  // without the prior
};

// Weights whose error plus prior is no larger than the start's; `progress` hears after every pass.
[[nodiscard]] EvaluationWeights tune(std::span<const LabelledPosition> positions, const EvaluationWeights& start,
                                     double k, const TuneOptions& options,
                                     const std::function<void(const TuneProgress&)>& progress);

}  // namespace kx::quellon::tuner
