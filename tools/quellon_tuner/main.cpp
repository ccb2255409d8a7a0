// quellon_tuner: Texel's tuning of Quellon's evaluation weights.
//
//   quellon_tuner extract GAMES.pgn...            quiet labelled positions (EPD) to standard output
//   quellon_tuner error POSITIONS.epd [PARAMS.h]  K and the error of the engine's weights, or a file's
//   quellon_tuner tune POSITIONS.epd OUTPUT.h [--terms a,b,...] [--step N] [--passes N] [--prior P]
//                                                 [--threads N]
//                                                 tunes from the engine's weights, writes a parameter file
//
// make_position_set.sh beside this file makes the position set.

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/chess/pgn_reader.h"
#include "engines/quellon/evaluation_parameters.h"
#include "tools/quellon_tuner/parameter_file.h"
#include "tools/quellon_tuner/position_set.h"
#include "tools/quellon_tuner/texel.h"

using namespace kx::quellon;
using namespace kx::quellon::tuner;

namespace {

constexpr const char* USAGE =
    "usage: quellon_tuner extract GAMES.pgn...\n"
    "       quellon_tuner error POSITIONS.epd [PARAMETERS.h]\n"
    "       quellon_tuner tune POSITIONS.epd OUTPUT.h [--terms a,b,...] [--step N] [--passes N] [--prior P]\n"
    "                         [--threads N]\n";

std::vector<LabelledPosition> read_positions(const std::string& path) {
    std::istringstream lines(kx::chess::read_text_file(path));
    std::vector<LabelledPosition> positions;
    std::size_t bad = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        auto parsed = read_labelled_position(line);
        if (parsed)
            positions.push_back(std::move(*parsed.value));
        else if (++bad == 1)
            std::cerr << path << ": " << parsed.error << "\n";
    }
    if (bad > 0) std::cerr << path << ": " << bad << " unreadable lines left out\n";
    std::cerr << positions.size() << " positions from " << path << "\n";
    return positions;
}

std::vector<std::string> split_names(const std::string& list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

int extract(const std::vector<std::string>& files) {
    QuietPositionCollector collector;
    for (const std::string& file : files) collector.add_games(kx::chess::read_text_file(file));
    for (const std::string& line : collector.lines()) std::cout << line << "\n";
    std::cerr << collector.lines().size() << " quiet positions from " << collector.games_used() << " games\n";
    return 0;
}

int report_error(const std::string& positions_path, const std::string& parameters_path) {
    EvaluationWeights weights = EVALUATION_PARAMETERS;
    if (!parameters_path.empty()) {
        auto parsed = read_parameter_file(kx::chess::read_text_file(parameters_path));
        if (!parsed) throw std::runtime_error(parameters_path + ": " + parsed.error);
        weights = *parsed.value;
    }
    const auto positions = read_positions(positions_path);
    const auto scores = white_scores(positions, weights);
    const auto results = results_of(positions);
    const double k = fit_k(scores, results);
    std::printf("K %.3f error %.6f\n", k, mean_squared_error(scores, results, k));
    return 0;
}

int run_tuning(const std::vector<std::string>& args) {
    const std::string& positions_path = args[0];
    const std::string& output = args[1];
    TuneOptions options;
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--terms")
            options.terms = split_names(args[i + 1]);
        else if (args[i] == "--step")
            options.first_step = std::stoi(args[i + 1]);
        else if (args[i] == "--prior")
            options.prior = std::stod(args[i + 1]);
        else if (args[i] == "--passes")
            options.max_passes = std::stoi(args[i + 1]);
        else if (args[i] == "--threads")
            options.threads = std::stoi(args[i + 1]);
        else
            throw std::invalid_argument("unknown option " + args[i]);
    }
    const auto positions = read_positions(positions_path);
    const auto results = results_of(positions);
    const std::vector<double> start_scores = white_scores(positions, EVALUATION_PARAMETERS, options.threads);
    const double k = fit_k(start_scores, results);
    const double before = mean_squared_error(start_scores, results, k);
    std::printf("K %.3f, error before %.6f\n", k, before);
    const auto started = std::chrono::steady_clock::now();
    const EvaluationWeights tuned = tune(positions, EVALUATION_PARAMETERS, k, options, [&](const TuneProgress& p) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
        std::printf("pass %d step %d: %d weights moved, error %.6f (%llds)\n", p.pass, p.step, p.changed, p.error,
                    static_cast<long long>(seconds));
        std::fflush(stdout);
    });
    const double after = mean_squared_error(white_scores(positions, tuned, options.threads), results, k);
    char note[200];
    std::snprintf(note, sizeof note, "Tuned on %zu positions, K %.3f: error %.6f before, %.6f after.", positions.size(),
                  k, before, after);
    if (!kx::write_file_atomically(output, write_parameter_file(tuned, note)))
        throw std::runtime_error("cannot write " + output);
    std::printf("%s\nwritten to %s\n", note, output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 2 && args[0] == "extract") return extract({args.begin() + 1, args.end()});
        if ((args.size() == 2 || args.size() == 3) && args[0] == "error")
            return report_error(args[1], args.size() == 3 ? args[2] : "");
        if (args.size() >= 3 && args[0] == "tune") return run_tuning({args.begin() + 1, args.end()});
    } catch (const std::exception& e) {
        std::cerr << "quellon_tuner: " << e.what() << "\n";
        return 1;
    }
    std::cerr << USAGE;
    return 2;
}
