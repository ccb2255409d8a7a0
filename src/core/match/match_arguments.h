#pragma once
// The command line of the headless match runner, in the style of the established command-line
// match runners:
//
//   -engine cmd=PATH [name=NAME] [option.NAME=VALUE]... [st=SECONDS | depth=N]
//           (twice; conf=NAME takes a saved engine; st= or depth= there is that engine's own limit)
//   -each tc=[MOVES/]SECONDS[+INC] | st=SECONDS | depth=N
//   -games N  -rounds N  -repeat  -concurrency N
//   -openings file=F [format=epd|pgn] [order=sequential|random]
//   -pgnout FILE  -recover  -resume
//   -draw movenumber=N movecount=N score=CP  -resign movecount=N score=CP
//
// Pure: the settings object (for conf=) is read by the caller. Any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/app_config.h"
#include "core/engine/engine_library.h"
#include "core/match/adjudication.h"
#include "core/match/match_openings.h"
#include "core/match/match_settings.h"

namespace kx {

struct HeadlessMatchConfig {
    EngineSpec engines[2];
    std::optional<MatchSettings> own_limits[2];  // an engine's own st= or depth=
    MatchSettings settings;
    int games = 1;  // per round
    int rounds = 1;
    bool repeat = false;
    int concurrency = 1;
    std::optional<std::filesystem::path> openings_file;
    OpeningFormat openings_format = OpeningFormat::epd;
    OpeningOrder openings_order = OpeningOrder::sequential;
    std::optional<std::filesystem::path> pgn_out;
    bool recover = false;  // a failed engine loses its game and the match goes on
    bool resume = false;   // the games already in the PGN file count and are not played again
    AdjudicationRules adjudication;

    [[nodiscard]] int total_games() const { return games * rounds; }
};

// Throws std::invalid_argument with a one-line reason for the user.
[[nodiscard]] HeadlessMatchConfig parse_match_arguments(const std::vector<std::string>& arguments,
                                                        const Json& settings);

}  // namespace kx
