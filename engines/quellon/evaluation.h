#pragma once
// The static evaluation: material, piece placement, mobility, pawn structure, passed pawns and king
// safety, blended between middlegame and endgame by the material left, with drawish endings
// scaled down. A pure function of the position; any thread.

#include <cstddef>
#include <vector>

#include "core/chess/board.h"
#include "engines/quellon/evaluation_weights.h"

namespace kx::quellon {

// The pawn-structure terms by the placement of the pawns, which seldom change between the positions
// of a search, and each king's pawn shelter for the square it last stood on with them. Entries hold
// both sides' pawns, so that a found entry is always the right one. One per search thread; filled
// with EVALUATION_PARAMETERS only.
class PawnCache {
public:
    struct Entry {
        chess::Bitboard white = ~chess::Bitboard(0);  // no real placement: empty entries are never found
        chess::Bitboard black = ~chess::Bitboard(0);
        Pair structure[2];
        chess::Bitboard passed[2] = {};
        // The shelter penalty of each side's king on shelter_king; NO_SQUARE when none is known.
        chess::Square shelter_king[2] = {chess::NO_SQUARE, chess::NO_SQUARE};
        int shelter[2] = {};
    };

    explicit PawnCache(std::size_t entries = DEFAULT_ENTRIES);
    // The entry for these pawns: theirs when it holds them, else the one to fill.
    [[nodiscard]] Entry& slot(chess::Bitboard white, chess::Bitboard black);

private:
    static constexpr std::size_t DEFAULT_ENTRIES = std::size_t(1) << 14;
    std::vector<Entry> entries_;
};

// Where the placement tables, written from White's side with a8 first, hold the entry for a piece
// of colour `c` on `s`: White's square mirrored by rank, Black's as it is.
[[nodiscard]] constexpr int placement_square(chess::Color c, chess::Square s) {
    return s ^ (c == chess::WHITE ? 56 : 0);
}

// Each side's material and piece placement, and the phase their pieces make, with
// EVALUATION_PARAMETERS: the part of the evaluation that a search keeps up to date move by move
// rather than counting it again at every node.
struct Placement {
    Pair side[2];
    int phase = 0;

    [[nodiscard]] static Placement of(const chess::Board& board);
    // Precondition: this is the placement of `board`, and `m` is legal there.
    [[nodiscard]] Placement after(const chess::Board& board, chess::Move m) const;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// Centipawns from the view of the side to move. Precondition: one king per side.
[[nodiscard]] int evaluate(const chess::Board& board);
// The same with other weights: the tuner's.
[[nodiscard]] int evaluate(const chess::Board& board, const EvaluationWeights& weights);
// The same as evaluate(board), with the pawn structure kept in `pawns` from one position to the
// next. Precondition: `placement` is Placement::of(board).
[[nodiscard]] int evaluate(const chess::Board& board, PawnCache& pawns, const Placement& placement);

}  // namespace kx::quellon
