/*
 * Builds panel text from values handed in and keeps no state. The move line is written once per
 * move and then edited in place when the game pauses or goes on, so both steps share the same two
 * words.
 */
#include "core/match/match_panel_lines.h"

#include "core/game/clock_text.h"
#include "core/match/match_event.h"
#include "core/match/match_series.h"
#include "core/match/match_statistics.h"

namespace kx {

namespace {

constexpr const char* THINKING = "THINKING";
constexpr const char* TO_MOVE = "TO MOVE";

// Replaces the last occurrence only, since the word to swap ends the line; a line without it comes
// back unchanged, so pausing twice does no harm.
std::string _replaced(std::string line, const std::string& from, const std::string& to) {
    if (const auto at = line.rfind(from); at != std::string::npos) line.replace(at, from.size(), to);
    return line;
}

std::string _side_time(const char* letter, std::int64_t ms, const std::optional<int>& to_go) {
    std::string text = std::string(letter) + " " + clock_text(ms);
    if (to_go) text += " (" + std::to_string(*to_go) + ")";
    return text;
}

}  // namespace

std::string match_move_line(chess::Color mover, const std::string& san, int ply) {
    const chess::Color to_move = mover == chess::WHITE ? chess::BLACK : chess::WHITE;
    // The number belongs to the move now due: after ply 1 it is 1, as Black still has to answer,
    // and after ply 2 it is 2.
    return std::string(side_name(mover)) + " PLAYED " + san + "\n" + std::to_string(ply / 2 + 1) + ". " +
           side_name(to_move) + " " + THINKING;
}

std::string match_move_line_paused(std::string line, bool paused) {
    return paused ? _replaced(std::move(line), THINKING, TO_MOVE) : _replaced(std::move(line), TO_MOVE, THINKING);
}

std::string match_clock_line(const MatchClockState& clock) {
    return _side_time("W", clock.white_ms, clock.white_to_go) + "  " + _side_time("B", clock.black_ms, clock.black_to_go);
}

std::string match_series_line(const MatchSeries& series) {
    std::string line = series.progress_line() + "\n" + series.score_line();
    // Unfinished games are not part of this score.
    const MatchScore score{series.wins(MatchSeries::FIRST), series.draws(), series.wins(MatchSeries::SECOND)};
    if (score.games() > 0) line += "\nELO " + elo_text(estimate_elo(score));
    return line;
}

}  // namespace kx
