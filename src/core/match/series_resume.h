#pragma once
// Going on with a series after a crash or a stop: the games its PGN file already holds are counted
// into it again.

#include <set>

#include "core/match/match_series.h"

namespace kx {

// Reads the series' PGN file (none: nothing to resume). A last game that was not written whole is
// cut off, the file rewritten through a twin. Every whole game is counted by its Round into
// `series`; the rounds found are returned. Throws std::runtime_error, counting nothing, when the
// file cannot be read or holds a game that is not of this series (other engines or colours, a
// round outside the series, a round twice).
std::set<int> resume_series(MatchSeries& series);

}  // namespace kx
