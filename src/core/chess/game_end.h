#pragma once
// End-of-game tests. Pure functions of a board (repetitions are counted over its move stack); any thread.

#include <optional>
#include <string>

#include "core/chess/board.h"

namespace kx::chess {

enum class Termination {
    CHECKMATE,
    STALEMATE,
    INSUFFICIENT_MATERIAL,
    SEVENTYFIVE_MOVES,
    FIVEFOLD_REPETITION,
    FIFTY_MOVES,           // claimable only
    THREEFOLD_REPETITION,  // claimable only
};

struct Outcome {
    Termination termination;
    std::optional<Color> winner;  // only for checkmate

    // "1-0", "0-1" or "1/2-1/2".
    [[nodiscard]] std::string result() const;
};

// The way the game on `board` has ended, tested in this order: checkmate, stalemate, insufficient
// material, the seventy-five-move rule, fivefold repetition; with `claim_draw` also a claimable
// fifty-move or threefold-repetition draw. Nothing while the game goes on.
[[nodiscard]] std::optional<Outcome> outcome(const Board& board, bool claim_draw = false);

// `c` cannot checkmate whatever the other side does: a bare king; a king and one knight against a
// king with nothing but queens; or kings and bishops of one square colour only, with no pawns or
// knights on the board.
[[nodiscard]] bool has_insufficient_material(const Board& board, Color c);
// Neither side can checkmate.
[[nodiscard]] bool is_insufficient_material(const Board& board);

// 75 moves by each side without a capture or a pawn move (a checkmate on the last move wins).
[[nodiscard]] bool is_seventyfive_moves(const Board& board);
[[nodiscard]] bool is_fivefold_repetition(const Board& board);
[[nodiscard]] bool can_claim_fifty_moves(const Board& board);
[[nodiscard]] bool can_claim_threefold_repetition(const Board& board);

}  // namespace kx::chess
