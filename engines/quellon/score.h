#pragma once
// Search scores in centipawns from the side to move's view, and the mate scores above them.

#include <algorithm>

namespace kx::quellon {

inline constexpr int MAX_PLY = 128;
inline constexpr int INFINITE_SCORE = 32000;
inline constexpr int MATE_SCORE = 31000;
// Scores at or beyond this are mates found within MAX_PLY plies.
inline constexpr int MATE_BOUND = MATE_SCORE - MAX_PLY;
inline constexpr int DRAW_SCORE = 0;

[[nodiscard]] constexpr int mated_in(int ply) { return -MATE_SCORE + ply; }
[[nodiscard]] constexpr int mate_in(int ply) { return MATE_SCORE - ply; }
[[nodiscard]] constexpr bool is_mate_score(int score) { return score >= MATE_BOUND || score <= -MATE_BOUND; }

// Mate scores count plies from the root; the transposition table keeps them from the node.
[[nodiscard]] constexpr int score_to_table(int score, int ply) {
    return score >= MATE_BOUND ? score + ply : score <= -MATE_BOUND ? score - ply : score;
}
[[nodiscard]] constexpr int score_from_table(int score, int ply) {
    return score >= MATE_BOUND ? score - ply : score <= -MATE_BOUND ? score + ply : score;
}

// Piece values for exchanges and move ordering, indexed by PieceType (the king is beyond price).
inline constexpr int PIECE_VALUE[7] = {100, 320, 330, 500, 950, 20000, 0};

}  // namespace kx::quellon
