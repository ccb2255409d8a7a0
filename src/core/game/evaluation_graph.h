#pragma once
// The evaluation of a whole game, one point per position (the start and the position after each
// half-move), as analysis over the replay fills it: White's score in centipawns where the engine gave
// one, the moves that lost at least the coach's threshold, and the height each point is drawn at.
//
// The graph belongs to one game: `matches` tells whether the game's start and moves are still the
// ones it was filled for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Short searches, so that a game of eighty moves fills in a minute or two; an engine that ignores
// stop is held to the time alone.
inline constexpr int GRAPH_DEPTH = 12;
inline constexpr int GRAPH_SLICE_MS = 1000;
// Scores beyond this count as this much when moves are judged: a mate in 9 turned into a mate in 12
// loses nothing, a mate thrown away for a won ending still does.
inline constexpr int GRAPH_SCORE_CAP_CP = 2000;
// Heights follow tanh(cp / GRAPH_SCALE_CP): +4 pawns is drawn at 46 % of the half-height, so that
// the graph shows the swings that matter and a won game does not squash the rest.
inline constexpr double GRAPH_SCALE_CP = 800.0;

struct GraphPoint {
    bool searched = false;             // a search of the position ended
    std::optional<int> white_cp;       // White's score, when the engine gave one
};

class EvaluationGraph {
public:
    // Empty: fits no game.
    EvaluationGraph() = default;
    EvaluationGraph(std::string initial_fen, std::vector<std::string> moves);

    [[nodiscard]] bool matches(std::string_view initial_fen, const std::vector<std::string>& moves) const {
        return initial_fen == initial_fen_ && moves == moves_;
    }
    // Positions: the moves plus the start.
    [[nodiscard]] int size() const { return static_cast<int>(points_.size()); }
    [[nodiscard]] const std::vector<GraphPoint>& points() const { return points_; }
    [[nodiscard]] bool any_searched() const;
    [[nodiscard]] int searched_count() const;

    // `side_to_move_cp` is the engine's score from the side to move; nothing for a search that gave
    // none (a book move). Indexes outside the game are ignored.
    void record(int position, std::optional<int> side_to_move_cp);

    // The first position not yet searched at or after `from`, wrapping round to the start.
    [[nodiscard]] std::optional<int> next_unsearched(int from) const;

    // The positions reached by a move that lost at least `threshold` for the side that made it.
    [[nodiscard]] std::vector<int> blunders(int threshold) const;

private:
    std::string initial_fen_;
    std::vector<std::string> moves_;
    std::vector<GraphPoint> points_;
    bool white_first_ = true;
};

// Where a score is drawn: -1 (Black winning) to 1 (White winning), 0 for level.
[[nodiscard]] double graph_height(int white_cp);

}  // namespace kx
