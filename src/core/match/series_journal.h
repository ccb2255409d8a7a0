#pragma once
// A note in the matches folder of the series the console is playing, so that a series cut short by a
// crash or a killed program can be offered again at the next MATCH and go on where its PGN file ends
// (resume_series). The note is written when a series starts and removed when it ends in any way the
// program sees; one left behind means the program did not see the end.
//
// Pure file work; one thread at a time.

#include <filesystem>
#include <optional>
#include <string>

#include "core/match/match_series.h"

namespace kx {

inline constexpr const char* UNFINISHED_SERIES_FILE = "unfinished_series.json";

struct UnfinishedSeries {
    std::filesystem::path pgn_path;
    EngineSpec first, second;
    MatchSettings settings;
    int games = 0;
    MatchSeries::TimePoint started;

    // The series again, writing to the same file; resume_series then counts its games back.
    [[nodiscard]] MatchSeries series() const;
};

// False when the note could not be written (the series plays on without it).
bool note_unfinished_series(const MatchSeries& series, const std::filesystem::path& folder);
void forget_unfinished_series(const std::filesystem::path& folder);
// The series a note in `folder` names; nothing without a note, for a note that does not read, or
// for one whose PGN file is gone (such a note is removed, with a log line).
[[nodiscard]] std::optional<UnfinishedSeries> read_unfinished_series(const std::filesystem::path& folder);

}  // namespace kx
