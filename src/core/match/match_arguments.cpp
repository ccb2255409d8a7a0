#include "core/match/match_arguments.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace kx {

namespace {

constexpr int MAX_TOTAL_GAMES = 1'000'000;

[[noreturn]] void _refuse(const std::string& reason) { throw std::invalid_argument(reason); }

template <typename Number>
Number _number_at_least(std::string_view text, const std::string& what, Number minimum) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(static_cast<double>(value)))
        _refuse("bad value for " + what + ": " + std::string(text));
    if (value < minimum) _refuse(what + " must be at least " + std::to_string(minimum) + ": " + std::string(text));
    return value;
}

// The key=value words that follow an option, up to the next option.
std::vector<std::pair<std::string, std::string>> _pairs(const std::vector<std::string>& arguments, std::size_t& i,
                                                        const std::string& option) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-')) {
        const std::string& word = arguments[++i];
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0) _refuse(option + " wants key=value, not " + word);
        pairs.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    if (pairs.empty()) _refuse(option + " wants key=value settings");
    return pairs;
}

std::string _value(const std::vector<std::string>& arguments, std::size_t& i, const std::string& option) {
    if (i + 1 >= arguments.size()) _refuse(option + " wants a value");
    return arguments[++i];
}

MatchSettings _condition(const std::vector<std::pair<std::string, std::string>>& pairs);

EngineSpec _engine(std::vector<std::pair<std::string, std::string>> pairs, const Json& settings,
                   std::optional<MatchSettings>& own_limits) {
    EngineSpec spec;
    std::optional<std::string> name;
    Json options = Json::object();
    std::vector<std::pair<std::string, std::string>> limits;
    for (const auto& [key, value] : pairs) {
        if (key == "st" || key == "depth") {
            limits.emplace_back(key, value);
        } else if (key == "cmd") {
            spec.path = value;
        } else if (key == "name") {
            name = value;
        } else if (key == "conf") {
            const std::optional<EngineSpec> saved = find(settings, value);
            if (!saved) _refuse("no saved engine called " + value);
            spec = *saved;
        } else if (key.starts_with("option.") && key.size() > 7) {
            options[key.substr(7)] = value;
        } else {
            _refuse("-engine does not know " + key + "=");
        }
    }
    if (spec.path.empty()) _refuse("-engine wants cmd=PATH or conf=NAME");
    std::error_code error;
    if (!std::filesystem::is_regular_file(spec.path, error)) _refuse("no engine file " + spec.path);
    if (name) spec.name = name;
    for (const auto& [key, value] : options.items()) spec.options[key] = value;
    if (!limits.empty()) own_limits = _condition(limits);
    return spec;
}

TimeControlSpec _time_control(const std::string& text) {
    TimeControlSpec spec;
    std::string_view rest = text;
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        spec.moves = _number_at_least<int>(rest.substr(0, slash), "the moves of tc", 1);
        rest.remove_prefix(slash + 1);
    }
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        spec.increment_s = _number_at_least<double>(rest.substr(plus + 1), "the increment of tc", 0.0);
        rest = rest.substr(0, plus);
    }
    spec.minutes = _number_at_least<double>(rest, "the seconds of tc", 0.001) / 60;
    // As the established runners read "40/60": every further 40 moves bring another 60 seconds.
    if (spec.moves > 0) {
        spec.extra_moves = spec.moves;
        spec.extra_minutes = spec.minutes;
    }
    return spec;
}

MatchSettings _condition(const std::vector<std::pair<std::string, std::string>>& pairs) {
    MatchSettings settings;
    int given = 0;
    for (const auto& [key, value] : pairs) {
        ++given;
        if (key == "tc") {
            settings.clock = _time_control(value);
        } else if (key == "st") {
            settings.movetime_ms = static_cast<int>(std::lround(_number_at_least<double>(value, "st", 0.001) * 1000));
        } else if (key == "depth") {
            settings.depth = _number_at_least<int>(value, "depth", 1);
        } else {
            _refuse("-each does not know " + key + "=");
        }
    }
    if (given != 1) _refuse("one of tc=, st= or depth= wanted, not more");
    return settings;
}

void _openings(HeadlessMatchConfig& config, const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (const auto& [key, value] : pairs) {
        if (key == "file")
            config.openings_file = value;
        else if (key == "format" && (value == "epd" || value == "pgn"))
            config.openings_format = value == "epd" ? OpeningFormat::epd : OpeningFormat::pgn;
        else if (key == "order" && (value == "sequential" || value == "random"))
            config.openings_order = value == "random" ? OpeningOrder::random : OpeningOrder::sequential;
        else
            _refuse("-openings does not know " + key + "=" + value);
    }
    if (!config.openings_file) _refuse("-openings wants file=F");
}

DrawRule _draw(const std::vector<std::pair<std::string, std::string>>& pairs) {
    DrawRule rule;
    for (const auto& [key, value] : pairs) {
        if (key == "movenumber")
            rule.move_number = _number_at_least<int>(value, "movenumber", 0);
        else if (key == "movecount")
            rule.move_count = _number_at_least<int>(value, "movecount", 1);
        else if (key == "score")
            rule.score_cp = _number_at_least<int>(value, "score", 0);
        else
            _refuse("-draw does not know " + key + "=");
    }
    return rule;
}

ResignRule _resign(const std::vector<std::pair<std::string, std::string>>& pairs) {
    ResignRule rule;
    for (const auto& [key, value] : pairs) {
        if (key == "movecount")
            rule.move_count = _number_at_least<int>(value, "movecount", 1);
        else if (key == "score")
            rule.score_cp = _number_at_least<int>(value, "score", 1);
        else
            _refuse("-resign does not know " + key + "=");
    }
    return rule;
}

}  // namespace

HeadlessMatchConfig parse_match_arguments(const std::vector<std::string>& arguments, const Json& settings) {
    HeadlessMatchConfig config;
    int engines = 0;
    bool condition = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "-engine") {
            if (engines == 2) _refuse("more than two -engine");
            config.engines[engines] = _engine(_pairs(arguments, i, option), settings, config.own_limits[engines]);
            ++engines;
        } else if (option == "-each") {
            config.settings = _condition(_pairs(arguments, i, option));
            condition = true;
        } else if (option == "-games") {
            config.games = _number_at_least<int>(_value(arguments, i, option), option, 1);
        } else if (option == "-rounds") {
            config.rounds = _number_at_least<int>(_value(arguments, i, option), option, 1);
        } else if (option == "-concurrency") {
            config.concurrency = _number_at_least<int>(_value(arguments, i, option), option, 1);
        } else if (option == "-repeat") {
            config.repeat = true;
        } else if (option == "-openings") {
            _openings(config, _pairs(arguments, i, option));
        } else if (option == "-pgnout") {
            config.pgn_out = _value(arguments, i, option);
        } else if (option == "-recover") {
            config.recover = true;
        } else if (option == "-resume") {
            config.resume = true;
        } else if (option == "-draw") {
            config.adjudication.draw = _draw(_pairs(arguments, i, option));
        } else if (option == "-resign") {
            config.adjudication.resign = _resign(_pairs(arguments, i, option));
        } else {
            _refuse("unknown argument " + option);
        }
    }
    if (engines != 2) _refuse("two -engine wanted");
    if (!condition) _refuse("-each tc=, st= or depth= wanted");
    if (static_cast<long long>(config.games) * config.rounds > MAX_TOTAL_GAMES)
        _refuse("more than " + std::to_string(MAX_TOTAL_GAMES) + " games");
    if (config.resume && !config.pgn_out) _refuse("-resume wants -pgnout FILE");
    return config;
}

}  // namespace kx
