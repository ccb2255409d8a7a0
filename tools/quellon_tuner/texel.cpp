#include "tools/quellon_tuner/texel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engines/quellon/evaluation.h"
#include "tools/quellon_tuner/weight_terms.h"

namespace kx::quellon::tuner {

namespace {

// Where K is looked for: wide enough for any evaluation scale in centipawns.
constexpr double K_LOW = 0.05;
constexpr double K_HIGH = 5.0;
constexpr double K_PRECISION = 0.001;

double evaluation_error(std::span<const LabelledPosition> positions, const EvaluationWeights& weights,
                        std::span<const double> results, double k, int threads) {
    return mean_squared_error(white_scores(positions, weights, threads), results, k);
}

bool wanted(const TuneOptions& options, std::string_view name) {
    return options.terms.empty() || std::find(options.terms.begin(), options.terms.end(), name) != options.terms.end();
}

}  // namespace

double expected_score(double centipawns, double k) { return 1.0 / (1.0 + std::pow(10.0, -k * centipawns / 400.0)); }

double mean_squared_error(std::span<const double> scores, std::span<const double> results, double k) {
    if (scores.empty()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const double miss = results[i] - expected_score(scores[i], k);
        sum += miss * miss;
    }
    return sum / double(scores.size());
}

// Golden-section search: the error is unimodal in K for any fixed set of scores.
double fit_k(std::span<const double> scores, std::span<const double> results) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double low = K_LOW, high = K_HIGH;
    double a = high - ratio * (high - low), b = low + ratio * (high - low);
    double error_a = mean_squared_error(scores, results, a), error_b = mean_squared_error(scores, results, b);
    while (high - low > K_PRECISION) {
        if (error_a <= error_b) {
            high = b;
            b = a;
            error_b = error_a;
            a = high - ratio * (high - low);
            error_a = mean_squared_error(scores, results, a);
        } else {
            low = a;
            a = b;
            error_a = error_b;
            b = low + ratio * (high - low);
            error_b = mean_squared_error(scores, results, b);
        }
    }
    return (low + high) / 2;
}

std::vector<double> white_scores(std::span<const LabelledPosition> positions, const EvaluationWeights& weights,
                                 int threads) {
    std::vector<double> scores(positions.size());
    const auto score_range = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const int score = evaluate(positions[i].board, weights);
            scores[i] = positions[i].board.side_to_move() == chess::WHITE ? score : -score;
        }
    };
    const std::size_t parts = std::clamp<std::size_t>(std::size_t(std::max(threads, 1)), 1, positions.size() + 1);
    std::vector<std::thread> workers;
    for (std::size_t part = 1; part < parts; ++part)
        workers.emplace_back(score_range, positions.size() * part / parts, positions.size() * (part + 1) / parts);
    score_range(0, positions.size() / parts);
    for (std::thread& worker : workers) worker.join();
    return scores;
}

std::vector<double> results_of(std::span<const LabelledPosition> positions) {
    std::vector<double> results;
    results.reserve(positions.size());
    for (const LabelledPosition& p : positions) results.push_back(p.result);
    return results;
}

EvaluationWeights tune(std::span<const LabelledPosition> positions, const EvaluationWeights& start, double k,
                       const TuneOptions& options, const std::function<void(const TuneProgress&)>& progress) {
    EvaluationWeights weights = start;
    const std::vector<WeightTerm> terms = weight_terms(weights);
    for (const std::string& name : options.terms)
        if (std::none_of(terms.begin(), terms.end(), [&](const WeightTerm& t) { return t.name == name; }))
            throw std::invalid_argument("No evaluation term named " + name);
    struct Coordinate {
        int* value;
        int start;
    };
    std::vector<Coordinate> coordinates;
    for (const WeightTerm& term : terms) {
        if (!wanted(options, term.name)) continue;
        for (int i = 0; i < term.count; ++i) coordinates.push_back({term.values + i, term.values[i]});
    }
    const std::vector<double> results = results_of(positions);
    // The prior's share of the objective, kept as a running sum of squared moves from the start.
    double drift = 0;
    const auto objective = [&] { return evaluation_error(positions, weights, results, k, options.threads) + options.prior * drift;
    };
    double best = objective();
    int step = std::max(1, options.first_step);
    for (int pass = 1; pass <= options.max_passes; ++pass) {
        int changed = 0;
        for (Coordinate& c : coordinates) {
            for (const int direction : {step, -step}) {
                const double old_drift = double(*c.value - c.start) * double(*c.value - c.start);
                *c.value += direction;
                const double new_drift = double(*c.value - c.start) * double(*c.value - c.start);
                drift += new_drift - old_drift;
                const double candidate = objective();
                if (candidate < best) {
                    best = candidate;
                    ++changed;
                    break;
                }
                *c.value -= direction;
                drift -= new_drift - old_drift;
            }
        }
        if (progress) progress({pass, step, changed, evaluation_error(positions, weights, results, k, options.threads)});
        if (changed == 0) {
            if (step == 1) break;
            step /= 2;
        }
    }
    return weights;
}

}  // namespace kx::quellon::tuner
