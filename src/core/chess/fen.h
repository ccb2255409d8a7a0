#pragma once
// FEN: reading and writing positions.
//
// STRICT wants the six fields. TOLERANT also takes what hand-written and pasted positions contain:
// fields missing at the end take "w", "-", "-", 0 and 1; "W"/"B" for the side to move; a full-move
// number of 0; an en-passant square on the wrong rank or that no pawn could use is dropped. In both, blanks between
// fields may be several, castling letters may come in any order, and castling rights whose king or
// rook is not at home are dropped. A position that reads may still be unplayable (see
// Board::validation_error). All functions are pure and may be called from any thread.

#include <string>
#include <string_view>

#include "core/chess/board.h"
#include "core/chess/parsed.h"

namespace kx::chess {

inline constexpr std::string_view START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

enum class FenMode { STRICT, TOLERANT };

[[nodiscard]] Parsed<Board> read_fen(std::string_view text, FenMode mode = FenMode::STRICT);
[[nodiscard]] std::string write_fen(const Board& board);

// The first four FEN fields read into `board` (counters untouched); used by the EPD reader.
// Returns the error sentence, or an empty text on success.
[[nodiscard]] std::string read_fen_position_fields(std::string_view placement, std::string_view side,
                                                   std::string_view castling, std::string_view en_passant, FenMode mode,
                                                   Board& board);

// The castling field as FEN writes it: "KQkq", "Kq", "-" ...
[[nodiscard]] std::string castling_text(CastlingRights rights);

}  // namespace kx::chess
