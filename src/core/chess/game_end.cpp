/*
 * Judges whether and how a game is over from the pieces, the number of legal moves, the half-move
 * clock and the repetition count. outcome applies the tests in order of precedence and returns the
 * first that holds, while the smaller functions each answer for one rule. Nothing is stored, so
 * every call works from the board as it stands.
 */
#include "core/chess/game_end.h"

#include "core/chess/movegen.h"

namespace kx::chess {

std::string Outcome::result() const {
    if (!winner) return "1/2-1/2";
    return *winner == WHITE ? "1-0" : "0-1";
}

bool has_insufficient_material(const Board& board, Color c) {
    const Bitboard ours = board.pieces(c);
    if (ours & (board.pieces(PAWN) | board.pieces(ROOK) | board.pieces(QUEEN))) return false;
    const Color them = ~c;
    if (ours & board.pieces(KNIGHT)) {
        // One knight can mate only if an enemy piece takes a flight square from its own king.
        // Queens are left out of these extras; a rook, bishop, knight or pawn counts.
        const Bitboard their_extras = board.pieces(them) & ~board.pieces(KING) & ~board.pieces(QUEEN);
        return popcount(ours) <= 2 && their_extras == 0;
    }
    if (ours & board.pieces(BISHOP)) {
        const Bitboard bishops = board.pieces(BISHOP);
        const bool one_colour = !(bishops & LIGHT_SQUARES) || !(bishops & ~LIGHT_SQUARES);
        return one_colour && !board.pieces(PAWN) && !board.pieces(KNIGHT);
    }
    return true;
}

bool is_insufficient_material(const Board& board) {
    return has_insufficient_material(board, WHITE) && has_insufficient_material(board, BLACK);
}

// The clock counts half-moves, so 75 moves by each side are 150. A legal move is required because
// mate or stalemate on the last move takes precedence.
bool is_seventyfive_moves(const Board& board) { return board.halfmove_clock() >= 150 && count_legal(board) > 0; }

bool is_fivefold_repetition(const Board& board) { return board.repetition_count() >= 5; }

bool can_claim_fifty_moves(const Board& board) { return board.halfmove_clock() >= 100 && count_legal(board) > 0; }

bool can_claim_threefold_repetition(const Board& board) { return board.repetition_count() >= 3; }

std::optional<Outcome> outcome(const Board& board, bool claim_draw) {
    // The move generator lists nothing on such a board, and the zero would be taken for mate or
    // stalemate.
    if (!board.has_one_king_each()) return std::nullopt;
    if (count_legal(board) == 0) {
        if (board.in_check()) return Outcome{Termination::CHECKMATE, ~board.side_to_move()};
        return Outcome{Termination::STALEMATE, std::nullopt};
    }
    if (is_insufficient_material(board)) return Outcome{Termination::INSUFFICIENT_MATERIAL, std::nullopt};
    // Needs no test for a legal move, as positions without one have returned above.
    if (board.halfmove_clock() >= 150) return Outcome{Termination::SEVENTYFIVE_MOVES, std::nullopt};
    const int repetitions = board.repetition_count();
    if (repetitions >= 5) return Outcome{Termination::FIVEFOLD_REPETITION, std::nullopt};
    if (claim_draw) {
        if (board.halfmove_clock() >= 100) return Outcome{Termination::FIFTY_MOVES, std::nullopt};
        if (repetitions >= 3) return Outcome{Termination::THREEFOLD_REPETITION, std::nullopt};
    }
    return std::nullopt;
}

}  // namespace kx::chess
