#include "core/game/engine_control.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

constexpr int64_t SATURATION = std::numeric_limits<int32_t>::max();

int64_t _saturate(long double value) {
    return static_cast<int64_t>(std::clamp<long double>(value, -SATURATION, SATURATION));
}

bool _is_unset(const Json& value) {
    return value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
           (value.is_number() && value.get<double>() == 0.0) ||
           (value.is_string() && value.get_ref<const std::string&>().empty()) || (value.is_array() && value.empty()) ||
           (value.is_object() && value.empty());
}

int64_t _integer_from_text(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) throw std::invalid_argument("not an integer: \"" + text + "\"");
    std::string_view digits(text.data() + first, last - first + 1);
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument("not an integer: \"" + text + "\"");
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)end;
    if (error != std::errc() || magnitude > static_cast<uint64_t>(SATURATION))
        return negative ? -SATURATION : SATURATION;
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

// The saved integer under `key`, `fallback` when it is missing, empty or zero.
int64_t _saved_integer(const Json& control, const char* key, int64_t fallback) {
    const auto found = control.find(key);
    if (found == control.end() || _is_unset(*found)) return fallback;
    const Json& value = *found;
    if (value.is_boolean()) return 1;
    if (value.is_number_integer())
        return value.is_number_unsigned() ? _saturate(value.get<uint64_t>()) : _saturate(value.get<int64_t>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) throw std::invalid_argument(std::string(key) + " is not a finite number");
        return _saturate(std::trunc(number));
    }
    if (value.is_string()) {
        try {
            return _integer_from_text(value.get<std::string>());
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(std::string(key) + " is " + error.what());
        }
    }
    throw std::invalid_argument(std::string(key) + " is not an integer: " + value.dump());
}

std::string _saved_text(const Json& control, const char* key) {
    const auto found = control.find(key);
    return found != control.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A saved spec field: missing is 0; anything but a finite number not below 0 is refused.
double _spec_number(const Json& saved, const char* key) {
    const auto found = saved.find(key);
    if (found == saved.end()) return 0;
    if (!found->is_number() || !std::isfinite(found->get<double>()) || found->get<double>() < 0)
        throw std::invalid_argument(std::string(key) + " is not a number of at least 0: " + found->dump());
    return found->get<double>();
}

int _spec_moves(const Json& saved, const char* key) {
    const double moves = _spec_number(saved, key);
    if (moves != std::trunc(moves) || moves > std::numeric_limits<int>::max())
        throw std::invalid_argument(std::string(key) + " is not a whole number of moves: " + saved.at(key).dump());
    return static_cast<int>(moves);
}

}  // namespace

TimeControlSpec time_control_spec_from(const Json& saved) {
    if (!saved.is_object()) throw std::invalid_argument("its spec is not an object: " + saved.dump());
    TimeControlSpec spec{
        .per_move_s = _spec_number(saved, "per_move_s"),
        .moves = _spec_moves(saved, "moves"),
        .minutes = _spec_number(saved, "minutes"),
        .increment_s = _spec_number(saved, "increment_s"),
        .extra_moves = _spec_moves(saved, "extra_moves"),
        .extra_minutes = _spec_number(saved, "extra_minutes"),
    };
    if (!is_valid_time_control_spec(spec)) throw std::invalid_argument("its spec is out of range: " + saved.dump());
    return spec;
}

Json time_control_spec_json(const TimeControlSpec& spec) {
    return Json{{"per_move_s", spec.per_move_s},   {"moves", spec.moves},
                {"minutes", spec.minutes},         {"increment_s", spec.increment_s},
                {"extra_moves", spec.extra_moves}, {"extra_minutes", spec.extra_minutes}};
}


EngineControlRestore restore_engine_control(const Json& ui, EngineControl control) {
    EngineControlRestore result{control, std::nullopt};
    if (!ui.is_object()) return result;
    const auto found = ui.find("engine_control");
    if (found == ui.end() || !found->is_object() || found->empty()) return result;
    const Json& saved = *found;
    try {
        result.control.depth =
            static_cast<int>(std::clamp<int64_t>(_saved_integer(saved, "depth", DEFAULT_DEPTH), MIN_DEPTH, MAX_DEPTH));
        result.control.movetime_ms = static_cast<int>(
            std::max<int64_t>(_saved_integer(saved, "movetime_ms", DEFAULT_MOVETIME_MS), MIN_MOVETIME_MS));
    } catch (const std::invalid_argument& error) {
        result.error = error.what();
        return result;
    }
    std::string mode = _saved_text(saved, "mode_without_clock");
    if (mode.empty()) mode = _saved_text(saved, "mode");
    if (mode == FIXED_DEPTH || mode == TIME_PER_MOVE) {
        result.control.mode = mode;
        result.control.mode_without_clock = mode;
    }
    const std::string level = _saved_text(saved, "level");
    if (find_level(level)) result.control.level = level;
    return result;
}

bool follow_clock(std::string& mode, std::string& remembered, std::string_view time_control) {
    if (time_control != NO_CLOCK) {
        if (mode == GAME_CLOCK) return false;
        remembered = mode;
        mode = GAME_CLOCK;
        return true;
    }
    if (mode == GAME_CLOCK)
        mode = remembered.empty() || remembered == GAME_CLOCK ? std::string(FIXED_DEPTH) : remembered;
    return false;
}

bool engine_control_follows_clock(EngineControl& control, std::string_view time_control, bool quellon) {
    return !quellon && follow_clock(control.mode, control.mode_without_clock, time_control);
}

std::string dialog_remembered_control(const EngineControl& control) {
    return control.mode == GAME_CLOCK ? control.mode_without_clock : control.mode;
}

std::optional<std::string_view> clockless_game_clock_error(std::string_view mode, std::string_view time_control) {
    if (mode == GAME_CLOCK && time_control == NO_CLOCK) return CLOCKLESS_GAME_CLOCK_ERROR;
    return std::nullopt;
}

std::string seconds_text(int ms) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", ms / 1000.0);
    std::string text = buffer;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

double movetime_field_seconds(int ms) { return std::nearbyint(ms / 100.0) / 10.0; }

int movetime_from_field_seconds(double seconds) {
    const double ms = std::nearbyint(seconds * 1000);
    if (!(ms >= MIN_MOVETIME_MS)) return MIN_MOVETIME_MS;
    return static_cast<int>(std::min<double>(ms, std::numeric_limits<int>::max()));
}

std::string engine_control_text(const EngineControl& control, std::string_view time_control, bool quellon,
                                bool own_pace) {
    if (quellon) return control.level + " level";
    if (own_pace) return "the computer's own level";
    if (control.mode == GAME_CLOCK) return ascii_lower(time_control);
    if (control.mode == TIME_PER_MOVE) return seconds_text(control.movetime_ms) + "s per move";
    return "fixed depth " + std::to_string(control.depth);
}

Json engine_control_json(const EngineControl& control, std::string_view time_control,
                         const std::optional<CustomTimeControl>& custom) {
    std::string without_clock = control.mode_without_clock;
    if (without_clock.empty()) without_clock = control.mode != GAME_CLOCK ? control.mode : std::string(FIXED_DEPTH);
    Json saved{{"mode", control.mode},         {"mode_without_clock", without_clock},
               {"depth", control.depth},       {"movetime_ms", control.movetime_ms},
               {"time_control", time_control}, {"level", control.level}};
    if (custom && custom->label == time_control && !is_preset_time_control(time_control))
        saved["time_control_spec"] = time_control_spec_json(custom->spec);
    return saved;
}

SavedClock saved_game_clock(const Json& ui, std::string_view in_force) {
    SavedClock result;
    if (!ui.is_object()) return result;
    const auto control = ui.find("engine_control");
    if (control == ui.end() || !control->is_object()) return result;
    const auto label = control->find("time_control");
    if (label == control->end() || label->is_null()) return result;
    const auto not_restored = [&](const std::string& why) {
        result.log_line = "saved clock " + label->dump() + " not restored: " + why;
        return result;
    };
    if (!label->is_string()) return not_restored("the label is not a text");
    const std::string& text = label->get_ref<const std::string&>();
    if (text == NO_CLOCK || text == in_force) return result;
    if (is_preset_time_control(text)) {
        result.label = text;
        return result;
    }
    const auto saved_spec = control->find("time_control_spec");
    if (saved_spec == control->end()) return not_restored("no time control of that name");
    try {
        const TimeControlSpec spec = time_control_spec_from(*saved_spec);
        CustomTimeControl custom{describe_time_control(spec), spec};
        if (custom.label == in_force) return result;
        result.label = custom.label;
        result.custom = std::move(custom);
        return result;
    } catch (const std::invalid_argument& error) {
        return not_restored(error.what());
    }
}

}  // namespace kx
