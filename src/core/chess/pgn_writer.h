#pragma once
// Writing a game as PGN text. Pure functions; any thread.

#include <string>

#include "core/chess/pgn_game.h"

namespace kx::chess {

// The PGN text of `game`: the seven roster tags first, in their standard order (placeholders "?",
// "????.??.??" and "*" for missing ones), then the other tags in their order, then SetUp "1" and FEN
// when the game starts elsewhere than the standard position: those two always come from `start`, and
// SetUp or FEN tags among `tags` are not written. Then an
// empty line and the moves in SAN with move numbers, lines kept under 80 columns, ending with the
// Result tag's value (a Result that is not "1-0", "0-1" or "1/2-1/2" is written as "*"). No line end
// after it. Tag values lose line breaks and control characters;
// quotes and backslashes are escaped.
// Throws std::invalid_argument("Illegal move in game history: {uci}") for a move that is not legal
// where it stands.
[[nodiscard]] std::string write_pgn(const PgnGame& game);

}  // namespace kx::chess
