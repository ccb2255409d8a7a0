#include "core/game/evaluation_graph.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

bool _white_moves_first(std::string_view fen) {
    const auto gap = fen.find(' ');
    return gap == std::string_view::npos || fen.substr(gap + 1, 1) != "b";
}

}  // namespace

EvaluationGraph::EvaluationGraph(std::string initial_fen, std::vector<std::string> moves)
    : initial_fen_(std::move(initial_fen)), moves_(std::move(moves)), points_(moves_.size() + 1),
      white_first_(_white_moves_first(initial_fen_)) {}

bool EvaluationGraph::any_searched() const {
    return std::any_of(points_.begin(), points_.end(), [](const GraphPoint& point) { return point.searched; });
}

int EvaluationGraph::searched_count() const {
    return static_cast<int>(
        std::count_if(points_.begin(), points_.end(), [](const GraphPoint& point) { return point.searched; }));
}

void EvaluationGraph::record(int position, std::optional<int> side_to_move_cp) {
    if (position < 0 || position >= size()) return;
    GraphPoint& point = points_[static_cast<std::size_t>(position)];
    point.searched = true;
    const bool white_to_move = white_first_ == (position % 2 == 0);
    point.white_cp.reset();
    if (side_to_move_cp) point.white_cp = white_to_move ? *side_to_move_cp : -*side_to_move_cp;
}

std::optional<int> EvaluationGraph::next_unsearched(int from) const {
    const int count = size();
    if (count == 0) return std::nullopt;
    from = std::clamp(from, 0, count - 1);
    for (int step = 0; step < count; ++step) {
        const int position = (from + step) % count;
        if (!points_[static_cast<std::size_t>(position)].searched) return position;
    }
    return std::nullopt;
}

std::vector<int> EvaluationGraph::blunders(int threshold) const {
    std::vector<int> found;
    const auto capped = [](int cp) { return std::clamp(cp, -GRAPH_SCORE_CAP_CP, GRAPH_SCORE_CAP_CP); };
    for (int position = 1; position < size(); ++position) {
        const auto& before = points_[static_cast<std::size_t>(position - 1)].white_cp;
        const auto& after = points_[static_cast<std::size_t>(position)].white_cp;
        if (!before || !after) continue;
        const bool white_moved = white_first_ == ((position - 1) % 2 == 0);
        const int loss = white_moved ? capped(*before) - capped(*after) : capped(*after) - capped(*before);
        if (loss >= threshold) found.push_back(position);
    }
    return found;
}

double graph_height(int white_cp) { return std::tanh(white_cp / GRAPH_SCALE_CP); }

}  // namespace kx
