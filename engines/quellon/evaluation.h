#pragma once
// The static evaluation: material, piece placement, mobility, pawn structure, passed pawns and king
// safety, blended between middlegame and endgame by the material left, with drawish endings
// scaled down. A pure function of the position; any thread.

#include "core/chess/board.h"
#include "engines/quellon/evaluation_weights.h"

namespace kx::quellon {

// Centipawns from the view of the side to move. Precondition: one king per side.
[[nodiscard]] int evaluate(const chess::Board& board);
// The same with other weights: the tuner's.
[[nodiscard]] int evaluate(const chess::Board& board, const EvaluationWeights& weights);

}  // namespace kx::quellon
