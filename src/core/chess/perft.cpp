/*
 * Walks the tree of legal moves on one shared board. Every make_move has to be paired with
 * unmake_move before the next sibling is tried, or the remaining moves would be played from the
 * wrong position.
 */
#include "core/chess/perft.h"

#include "core/chess/movegen.h"

namespace kx::chess {

std::uint64_t perft(Board& board, int depth) {
    if (depth <= 0) return 1;
    // The last ply is only counted, so the deepest moves are never made; this also ends the
    // recursion one level early.
    if (depth == 1) return count_legal(board);
    std::uint64_t nodes = 0;
    for (const Move m : generate_legal(board)) {
        board.make_move(m);
        nodes += perft(board, depth - 1);
        board.unmake_move();
    }
    return nodes;
}

std::vector<std::pair<Move, std::uint64_t>> perft_divide(Board& board, int depth) {
    std::vector<std::pair<Move, std::uint64_t>> result;
    for (const Move m : generate_legal(board)) {
        board.make_move(m);
        result.emplace_back(m, perft(board, depth - 1));
        board.unmake_move();
    }
    return result;
}

}  // namespace kx::chess
