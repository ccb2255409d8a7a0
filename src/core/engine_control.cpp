#include "core/engine_control.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kx {

namespace {

constexpr int64_t SATURATION = std::numeric_limits<int32_t>::max();

int64_t _saturate(long double value) {
    return static_cast<int64_t>(std::clamp<long double>(value, -SATURATION, SATURATION));
}

bool _is_blank(const Json& value) {
    return value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
           (value.is_number() && value.get<double>() == 0.0) || (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_array() && value.empty()) || (value.is_object() && value.empty());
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
    if (error != std::errc() || magnitude > static_cast<uint64_t>(SATURATION)) return negative ? -SATURATION : SATURATION;
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

// The saved integer under `key`, `fallback` when it is missing, empty or zero.
int64_t _saved_integer(const Json& control, const char* key, int64_t fallback) {
    const auto found = control.find(key);
    if (found == control.end() || _is_blank(*found)) return fallback;
    const Json& value = *found;
    if (value.is_boolean()) return 1;
    if (value.is_number_integer()) return value.is_number_unsigned() ? _saturate(value.get<uint64_t>()) : _saturate(value.get<int64_t>());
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

}  // namespace

EngineControlRestore restore_engine_control(const Json& ui, EngineControl control) {
    EngineControlRestore result{control, std::nullopt};
    if (!ui.is_object()) return result;
    const auto found = ui.find("engine_control");
    if (found == ui.end() || !found->is_object() || found->empty()) return result;
    const Json& saved = *found;
    try {
        result.control.depth = static_cast<int>(std::clamp<int64_t>(_saved_integer(saved, "depth", DEFAULT_DEPTH), MIN_DEPTH, MAX_DEPTH));
        result.control.movetime_ms = static_cast<int>(std::max<int64_t>(_saved_integer(saved, "movetime_ms", DEFAULT_MOVETIME_MS), MIN_MOVETIME_MS));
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

}  // namespace kx
