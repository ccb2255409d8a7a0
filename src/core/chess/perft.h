#pragma once
// Counting the leaf nodes of the legal move tree: the standard check of a move generator, and the
// answer to a UCI engine's "go perft N".

#include <cstdint>
#include <utility>
#include <vector>

#include "core/chess/board.h"

namespace kx::chess {

// Leaf nodes `depth` plies below `board` (1 for depth 0). The board is used for make/unmake and is
// left as it was. Leaves are counted in bulk, without being made.
[[nodiscard]] std::uint64_t perft(Board& board, int depth);

// perft split by the root's legal moves, in generation order. Precondition: depth >= 1.
[[nodiscard]] std::vector<std::pair<Move, std::uint64_t>> perft_divide(Board& board, int depth);

}  // namespace kx::chess
