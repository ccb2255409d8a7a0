#pragma once
// Ending a game early on the engines' own scores: a draw when both sides have called the game
// level for a while, a loss for a side that has seen itself clearly lost for a while. Off unless
// asked for (the headless runner's -draw and -resign).
//
// Used by the match thread alone.

#include <optional>
#include <string>

#include "core/chess/types.h"
#include "core/engine/uci_info.h"

namespace kx {

struct DrawRule {
    int move_number = 0;  // not before this full move
    int move_count = 1;   // moves in a row by each side ...
    int score_cp = 0;     // ... with a score no further than this from 0
};

struct ResignRule {
    int move_count = 1;  // moves in a row by one side ...
    int score_cp = 0;    // ... with a score at least this far below 0
};

struct AdjudicationRules {
    std::optional<DrawRule> draw{};
    std::optional<ResignRule> resign{};
};

struct Adjudicated {
    std::string result;
    std::string reason;  // "DRAW BY ADJUDICATION", "{SIDE} LOST BY ADJUDICATION"
};

class Adjudicator {
public:
    explicit Adjudicator(AdjudicationRules rules) : rules_(rules) {}

    // After each move: the mover, the last score of its search (its own point of view; none when
    // it gave none) and the full-move number of the move. A result when the game is adjudicated.
    [[nodiscard]] std::optional<Adjudicated> after_move(chess::Color mover, const std::optional<Score>& score,
                                                        int fullmove_number);

private:
    AdjudicationRules rules_;
    int level_plies_ = 0;  // plies in a row, both sides, inside the draw score
    int losing_moves_[2] = {0, 0};
};

}  // namespace kx
