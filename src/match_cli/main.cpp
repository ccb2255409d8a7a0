// kelmorathix-match: plays engine matches without the console. See README.md for the arguments.
#include <csignal>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/match/match_arguments.h"
#include "core/match/series_resume.h"
#include "headless_match.h"

namespace {

// The engine library is read only when an engine is named by conf=.
kx::Json settings_for(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument.starts_with("conf="))
            return kx::read_engine_config(kx::standard_engine_config_path(kx::user_data_directory()));
    return kx::Json::object();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kx;
#ifdef SIGPIPE
    // A closed output pipe must not end the match: the series files matter more than the printout.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const HeadlessMatchConfig config = parse_match_arguments(arguments, settings_for(arguments));
        const OpeningSchedule openings(config.openings_file
                                           ? read_openings(*config.openings_file, config.openings_format)
                                           : std::vector<MatchOpening>{},
                                       config.openings_order, config.repeat);
        MatchSeries series = config.pgn_out
                                 ? MatchSeries::writing_to(*config.pgn_out, config.engines[0], config.engines[1],
                                                           config.settings, config.total_games())
                                 : MatchSeries(config.engines[0], config.engines[1], config.settings,
                                               config.total_games(), user_data_directory() / MATCHES_FOLDER);
        const std::set<int> done = config.resume ? resume_series(series) : std::set<int>{};
        return play_headless_match(config, series, openings, done, std::cout);
    } catch (const std::exception& error) {
        std::cerr << "kelmorathix-match: " << error.what() << "\n";
        return 2;
    }
}
