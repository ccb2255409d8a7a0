#pragma once
// Plays a whole match from the command line: the games of a series, several at a time, each on
// engine processes of its own, with a line per finished game and the score, the Elo difference and
// the likelihood of superiority every few games and at the end.

#include <iosfwd>
#include <set>

#include "core/match/match_arguments.h"
#include "core/match/match_openings.h"
#include "core/match/match_series.h"

namespace kx {

// Every STATS_EVERY finished games the standing is printed.
inline constexpr int STATS_EVERY = 10;

// Plays the games of `series` that are not among `done`, and writes the results line. 0 when every
// game was played; 1 when an engine failure ended the match (without -recover), its reason printed.
int play_headless_match(const HeadlessMatchConfig& config, MatchSeries& series, const OpeningSchedule& openings,
                        const std::set<int>& done, std::ostream& out);

}  // namespace kx
