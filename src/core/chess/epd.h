#pragma once
// EPD lines and the reading of a position from pasted or loaded text. Pure functions; any thread.

#include <string>
#include <string_view>

#include "core/chess/board.h"
#include "core/chess/parsed.h"

namespace kx::chess {

// An EPD line: the four position fields of FEN, then operations ("bm Nf3;", "id \"x\";" ...), which
// are dropped except the counters "hmvc" and "fmvn".
[[nodiscard]] Parsed<Board> read_epd(std::string_view line);

// The first position of a text (a FEN or EPD file, a pasted clipboard): line by line, trimmed;
// empty lines and lines beginning with '#', ';', '[' or '%' are skipped; each other line is tried
// as tolerant FEN, then as EPD; the first line that reads is the answer. Otherwise the error
// "No FEN or EPD position found", followed by ": " and the first fault met when there was one.
[[nodiscard]] Parsed<Board> parse_position_text(std::string_view text);

}  // namespace kx::chess
