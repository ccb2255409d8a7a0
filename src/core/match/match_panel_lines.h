#pragma once
// The lines of a console's match panel that come from the running game: the move line, the clock
// line, and the series line with the running Elo estimate. Pure; any thread.

#include <string>

#include "core/chess/types.h"
#include "core/match/match_clock.h"

namespace kx {

class MatchSeries;

// "WHITE PLAYED e4\n1. BLACK THINKING" after the half-move `ply`.
[[nodiscard]] std::string match_move_line(chess::Color mover, const std::string& san, int ply);
// The move line while the game holds ("TO MOVE") or goes on ("THINKING").
[[nodiscard]] std::string match_move_line_paused(std::string line, bool paused);
// "W 04:59 (39)  B 05:00 (40)": each time as the clock face writes it, and the moves to the next
// time control while that side counts them.
[[nodiscard]] std::string match_clock_line(const MatchClockState& clock);
// The series' progress and score, and once a game is played the first engine's Elo difference.
[[nodiscard]] std::string match_series_line(const MatchSeries& series);

}  // namespace kx
