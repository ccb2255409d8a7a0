#include "core/match/adjudication.h"

#include <cstdlib>

#include "core/match/match_event.h"

namespace kx {

namespace {

// A mate counts as a score beyond any centipawn threshold.
constexpr long long MATE_CP = 100000;

std::optional<long long> _centipawns(const std::optional<Score>& score) {
    if (!score || score->bound != Score::Bound::exact) return std::nullopt;
    if (score->kind == Score::Kind::centipawns) return score->value;
    return score->value > 0 ? MATE_CP : -MATE_CP;
}

}  // namespace

std::optional<Adjudicated> Adjudicator::after_move(chess::Color mover, const std::optional<Score>& score,
                                                   int fullmove_number) {
    const std::optional<long long> cp = _centipawns(score);
    if (rules_.resign) {
        int& losing = losing_moves_[mover];
        losing = cp && *cp <= -rules_.resign->score_cp ? losing + 1 : 0;
        if (losing >= rules_.resign->move_count)
            return Adjudicated{mover == chess::WHITE ? "0-1" : "1-0",
                               std::string(side_name(mover)) + " LOST BY ADJUDICATION"};
    }
    if (rules_.draw) {
        level_plies_ = cp && std::llabs(*cp) <= rules_.draw->score_cp ? level_plies_ + 1 : 0;
        if (fullmove_number >= rules_.draw->move_number && level_plies_ >= 2 * rules_.draw->move_count)
            return Adjudicated{"1/2-1/2", "DRAW BY ADJUDICATION"};
    }
    return std::nullopt;
}

}  // namespace kx
