#include "core/match/series_journal.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/base/atomic_file.h"
#include "core/base/diagnostic_log.h"
#include "core/game/engine_control.h"

namespace kx {

namespace {

std::filesystem::path _note_path(const std::filesystem::path& folder) { return folder / UNFINISHED_SERIES_FILE; }

Json _settings_json(const MatchSettings& settings) {
    Json json = Json::object();
    if (settings.depth) json["depth"] = *settings.depth;
    if (settings.movetime_ms) json["movetime_ms"] = *settings.movetime_ms;
    if (settings.clock) json["clock"] = time_control_spec_json(*settings.clock);
    return json;
}

std::optional<int> _positive(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end()) return std::nullopt;
    if (!found->is_number_integer() || found->get<long long>() < 1 || found->get<long long>() > 1'000'000'000)
        throw std::invalid_argument(std::string(key) + " is not a positive whole number");
    return found->get<int>();
}

MatchSettings _settings_from(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("settings are not an object");
    MatchSettings settings;
    settings.depth = _positive(json, "depth");
    settings.movetime_ms = _positive(json, "movetime_ms");
    if (const auto clock = json.find("clock"); clock != json.end()) settings.clock = time_control_spec_from(*clock);
    return settings;
}

UnfinishedSeries _read(const Json& note) {
    if (!note.is_object()) throw std::invalid_argument("the note is not an object");
    UnfinishedSeries series;
    const Json& pgn = note.at("pgn");
    if (!pgn.is_string() || pgn.get_ref<const std::string&>().empty()) throw std::invalid_argument("no PGN file");
    series.pgn_path = std::filesystem::path(pgn.get<std::string>());
    const auto first = spec_from(note.at("first"));
    const auto second = spec_from(note.at("second"));
    if (!first || !second) throw std::invalid_argument("an engine does not read");
    series.first = *first;
    series.second = *second;
    series.settings = _settings_from(note.at("settings"));
    series.games = _positive(note, "games").value_or(0);
    if (series.games < 2) throw std::invalid_argument("a series has two games or more");
    const Json& started = note.at("started");
    if (!started.is_number_integer()) throw std::invalid_argument("no start time");
    series.started = MatchSeries::TimePoint(std::chrono::seconds(started.get<long long>()));
    return series;
}

}  // namespace

MatchSeries UnfinishedSeries::series() const {
    return MatchSeries::writing_to(pgn_path, first, second, settings, games, started);
}

bool note_unfinished_series(const MatchSeries& series, const std::filesystem::path& folder) {
    const Json note{
        {"pgn", series.pgn_path().string()},
        {"first", spec_json(series.engine(MatchSeries::FIRST))},
        {"second", spec_json(series.engine(MatchSeries::SECOND))},
        {"settings", _settings_json(series.settings())},
        {"games", series.games()},
        {"started", std::chrono::duration_cast<std::chrono::seconds>(series.started().time_since_epoch()).count()},
    };
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool written = write_file_atomically(_note_path(folder), note.dump(2) + "\n");
    if (!written) diagnostic_log("unfinished series note not written in " + folder.string());
    return written;
}

void forget_unfinished_series(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove(_note_path(folder), error);
}

std::optional<UnfinishedSeries> read_unfinished_series(const std::filesystem::path& folder) {
    const std::filesystem::path path = _note_path(folder);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        UnfinishedSeries series = _read(Json::parse(text.str()));
        if (!std::filesystem::is_regular_file(series.pgn_path, error)) {
            diagnostic_log("unfinished series set aside: its PGN file " + series.pgn_path.string() + " is gone");
            forget_unfinished_series(folder);
            return std::nullopt;
        }
        return series;
    } catch (const std::exception& failure) {
        diagnostic_log(std::string("unfinished series note unreadable: ") + failure.what());
        return std::nullopt;
    }
}

}  // namespace kx
