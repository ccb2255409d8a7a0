#include "tools/quellon_tuner/texel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Runs `work(first, last)` over [0, count) in `threads` slices, the first on the calling thread.
void share_out(std::size_t count, int threads, const std::function<void(std::size_t, std::size_t)>& work) {
    const std::size_t parts =
        std::clamp<std::size_t>(std::size_t(std::max(threads, 1)), 1, std::max<std::size_t>(count, 1));
    std::vector<std::thread> workers;
    for (std::size_t part = 1; part < parts; ++part)
        workers.emplace_back(work, count * part / parts, count * (part + 1) / parts);
    work(0, count / parts);
    for (std::thread& worker : workers) worker.join();
}

double white_score(const LabelledPosition& p, const EvaluationWeights& weights) {
    const int score = evaluate(p.board, weights);
    return p.board.side_to_move() == chess::WHITE ? score : -score;
}

// The squared miss of each position in `which` (all positions when empty), in that order.
std::vector<double> squared_errors(std::span<const LabelledPosition> positions, std::span<const std::uint32_t> which,
                                   const EvaluationWeights& weights, std::span<const double> results, double k,
                                   int threads) {
    const std::size_t count = which.empty() ? positions.size() : which.size();
    std::vector<double> errors(count);
    share_out(count, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t index = which.empty() ? i : which[i];
            const double miss = results[index] - expected_score(white_score(positions[index], weights), k);
            errors[i] = miss * miss;
        }
    });
    return errors;
}

// The sum of `values` at `which`, or of all of them when `which` is empty.
double sum(std::span<const double> values, std::span<const std::uint32_t> which) {
    double total = 0;
    if (which.empty())
        for (const double v : values) total += v;
    else
        for (const std::uint32_t i : which) total += values[i];
    return total;
}

// For each entry of the piece-square tables (piece type * 64 + table square), the positions holding
// that piece there for either side: the only ones whose evaluation the entry can change.
std::vector<std::vector<std::uint32_t>> placement_users(std::span<const LabelledPosition> positions) {
    std::vector<std::vector<std::uint32_t>> users(6 * 64);
    for (std::size_t index = 0; index < positions.size(); ++index) {
        const chess::Board& board = positions[index].board;
        for (int s = 0; s < 64; ++s) {
            const chess::Piece piece = board.piece_on(chess::Square(s));
            if (piece == chess::NO_PIECE) continue;
            const int entry = chess::type_of(piece) * 64 + placement_square(chess::color_of(piece), chess::Square(s));
            std::vector<std::uint32_t>& list = users[std::size_t(entry)];
            if (list.empty() || list.back() != index) list.push_back(std::uint32_t(index));
        }
    }
    return users;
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
    share_out(positions.size(), threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) scores[i] = white_score(positions[i], weights);
    });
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
    const std::vector<std::vector<std::uint32_t>> users = placement_users(positions);
    struct Coordinate {
        int* value;
        int start;
        const std::vector<std::uint32_t>* users;  // null: any position may change
    };
    std::vector<Coordinate> coordinates;
    for (const WeightTerm& term : terms) {
        if (!wanted(options, term.name)) continue;
        const bool placement = term.shape == TermShape::BOARDS;
        for (int i = 0; i < term.count; ++i)
            coordinates.push_back({term.values + i, term.values[i], placement ? &users[std::size_t(i)] : nullptr});
    }
    const std::vector<double> results = results_of(positions);
    const double count = double(std::max<std::size_t>(positions.size(), 1));
    std::vector<double> errors = squared_errors(positions, {}, weights, results, k, options.threads);
    double error_sum = sum(errors, {});
    // The prior's share of the objective, kept as a running sum of squared moves from the start.
    double drift = 0;
    double best = error_sum / count;
    int step = std::max(1, options.first_step);
    for (int pass = 1; pass <= options.max_passes; ++pass) {
        int changed = 0;
        for (Coordinate& c : coordinates) {
            const std::span<const std::uint32_t> touched =
                c.users ? std::span<const std::uint32_t>(*c.users) : std::span<const std::uint32_t>();
            if (c.users && touched.empty()) continue;
            const double old_sum = c.users ? sum(errors, touched) : error_sum;
            for (const int direction : {step, -step}) {
                const double old_drift = double(*c.value - c.start) * double(*c.value - c.start);
                *c.value += direction;
                const double new_drift = double(*c.value - c.start) * double(*c.value - c.start);
                std::vector<double> candidate_errors =
                    squared_errors(positions, touched, weights, results, k, options.threads);
                const double new_sum = sum(candidate_errors, {});
                const double candidate_sum = error_sum - old_sum + new_sum;
                const double candidate = candidate_sum / count + options.prior * (drift + new_drift - old_drift);
                if (candidate < best) {
                    best = candidate;
                    drift += new_drift - old_drift;
                    if (c.users) {
                        for (std::size_t i = 0; i < touched.size(); ++i) errors[touched[i]] = candidate_errors[i];
                        error_sum = candidate_sum;
                    } else {
                        errors = std::move(candidate_errors);
                        error_sum = new_sum;
                    }
                    ++changed;
                    break;
                }
                *c.value -= direction;
            }
        }
        // The running sum would gather rounding over many small updates.
        error_sum = sum(errors, {});
        best = error_sum / count + options.prior * drift;
        if (progress) progress({pass, step, changed, error_sum / count});
        if (changed == 0) {
            if (step == 1) break;
            step /= 2;
        }
    }
    return weights;
}

}  // namespace kx::quellon::tuner
