#pragma once
// Standard algebraic notation (SAN): writing moves as "Nbd7", "exd6", "e8=Q+", "O-O-O#", and reading
// what real PGN files contain. Pure functions; any thread.

#include <string>
#include <string_view>

#include "core/chess/board.h"
#include "core/chess/move.h"
#include "core/chess/parsed.h"

namespace kx::chess {

// SAN of a legal move of `board`, with "+" or "#" when it checks or mates. Precondition: legal.
[[nodiscard]] std::string to_san(const Board& board, Move m);

// Writes the SAN of legal move `m` (as to_san) and makes the move on `board`.
std::string make_san_move(Board& board, Move m);

// Reads a move the way PGN files write it and returns the legal move it names. Forgiving: "0-0",
// "o-o" and "O-O" for castling; missing, extra or wrong "+", "#", "x"; annotations such as "!?";
// "e8Q", "e8=q" and "e8=Q" for a promotion; a superfluous from-square ("Nbd7", "Ng1f3", "e2-e4",
// "e2e4"); a "P" before a pawn move; "e.p." after an en-passant capture. Refused: a move that is not
// legal, one that two or more legal moves fit, a pawn reaching the last rank without a piece, and
// anything unreadable; the error names the text.
[[nodiscard]] Parsed<Move> parse_san(const Board& board, std::string_view text);

// As parse_san without the reason: the move, or no move (Move()) when parse_san would refuse.
// The fast path of readers that check many moves.
[[nodiscard]] Move find_san_move(const Board& board, std::string_view text);

}  // namespace kx::chess
