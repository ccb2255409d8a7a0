#include "core/match/match_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kx {

namespace {

double elo_of(double fraction) { return -400.0 * std::log10(1.0 / fraction - 1.0); }

}  // namespace

double MatchScore::fraction() const { return games() ? (wins + 0.5 * draws) / games() : 0.5; }

EloEstimate estimate_elo(const MatchScore& score) {
    const int n = score.games();
    if (n == 0) return {};
    const double limit = 0.5 / n;  // half a game from either end
    const double mean = std::clamp(score.fraction(), limit, 1.0 - limit);
    const double variance = (score.wins * std::pow(1.0 - mean, 2) + score.draws * std::pow(0.5 - mean, 2) +
                             score.losses * std::pow(0.0 - mean, 2)) /
                            n;
    // A short match of nothing but draws has no spread, yet says little: assume some.
    const double deviation = std::sqrt(std::max(variance, mean * (1 - mean) / 4) / n);
    const double low = std::clamp(mean - 1.96 * deviation, limit, 1.0 - limit);
    const double high = std::clamp(mean + 1.96 * deviation, limit, 1.0 - limit);
    return {elo_of(mean), (elo_of(high) - elo_of(low)) / 2};
}

std::string elo_text(const EloEstimate& e) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.0f +- %.0f", e.difference, e.margin);
    return text;
}

double likelihood_of_superiority(const MatchScore& score) {
    const int decisive = score.wins + score.losses;
    if (decisive == 0) return 0.5;
    return 0.5 * (1.0 + std::erf((score.wins - score.losses) / std::sqrt(2.0 * decisive)));
}

}  // namespace kx
