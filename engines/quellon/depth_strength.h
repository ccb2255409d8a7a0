#pragma once
// The strength a search limited only by depth plays at. Quellon's levels are fixed depths whose
// ratings are measured (src/core/quellon_levels.h); a plain search of a few plies with a full
// quiescence search plays far better than a beginner, so at shallow depths the move is chosen among
// those that lose at most a margin, with a variation drawn from the position. The margin shrinks
// with the depth and is zero at the depths of the strongest levels. Searches limited by time, by
// nodes or by "stop" always play their best move. Pure functions; any thread.

#include "core/chess/move.h"
#include "core/chess/zobrist.h"

namespace kx::quellon {

// Centipawns a move chosen at this depth may be worse than the best; 0: the best move is played.
[[nodiscard]] int depth_margin(int depth);

// The variation added to a candidate's score: 0..margin, the same for the same position and move.
[[nodiscard]] int depth_variation(chess::zobrist::Key key, chess::Move move, int margin);

}  // namespace kx::quellon
