#pragma once
// Moves in UCI long algebraic notation: "e2e4", "e7e8q", castling as the king's move "e1g1".
// Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "core/chess/board.h"
#include "core/chess/move.h"

namespace kx::chess {

// "0000" for no move.
[[nodiscard]] std::string to_uci(Move m);


// True when `text` has the form of a UCI move: two squares and an optional promotion letter
// (q, r, b or n). Says nothing about legality.
[[nodiscard]] bool is_uci_move_text(std::string_view text);

// The legal move of `board` that `text` names, or nothing (malformed, no move, or not legal).
[[nodiscard]] std::optional<Move> parse_uci_move(const Board& board, std::string_view text);

}  // namespace kx::chess
