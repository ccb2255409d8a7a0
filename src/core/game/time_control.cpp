/*
 * Converts clock settings between typed fields, a numeric spec, display labels, PGN text and
 * milliseconds. A spec holds minutes and seconds as fractions, and rounding happens only when a
 * whole number is needed. Typed fields are parsed, clamped and then checked against one upper
 * limit, which keeps the later conversions to 64 bits in range. An empty TimeControl stands for no
 * clock, and in the texts a time per move above 0 takes precedence over the period fields.
 */
#include "core/game/time_control.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kx {

namespace {

// About 31 years: every sum a clock forms stays far inside 64 bits.
constexpr double MAX_CLOCK_MS = 1e12;

// Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The cast
// needs a value within 64 bits, which _within ensures for checked specs.
std::int64_t _round_ms(double ms) { return static_cast<std::int64_t>(std::nearbyint(ms)); }

// Shortest fixed-point form: 5, 2.5, 0.5.
std::string _number_text(double value) {
    // A fraction so small that its fixed form exceeds 64 characters is shown as "0".
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// unit_ms is the length of one unit in milliseconds, so minutes may reach about 16.67 million. NaN
// and infinity are refused before the comparison.
bool _within(double value, double unit_ms) {
    return std::isfinite(value) && value >= 0 && value * unit_ms <= MAX_CLOCK_MS;
}

std::optional<double> _number_from_text(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text is no number. Past this point a visible character exists, so the search for the
    // last one succeeds.
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // std::from_chars does not accept a leading plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "5 min" and "2,5" are refused. The finite test is needed
    // because std::from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> _whole_number_from_text(std::string_view text) {
    const auto value = _number_from_text(text);
    // Accepts "40.0" and "4e1" as 40 but not "40.5". The range is tested before the cast, which
    // would be undefined for a value that does not fit an int.
    if (!value || *value != std::trunc(*value) || std::fabs(*value) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

// A later period needs a first one that ends after a number of moves; a whole-game clock never
// reaches it.
bool _has_periods(const TimeControlSpec& spec) { return spec.moves > 0 && spec.extra_minutes > 0; }

}  // namespace

bool is_valid_time_control_spec(const TimeControlSpec& spec) {
    return _within(spec.per_move_s, 1000) && _within(spec.minutes, 60000) && _within(spec.increment_s, 1000) &&
           _within(spec.extra_minutes, 60000) && spec.moves >= 0 && spec.extra_moves >= 0;
}

std::string describe_time_control(const TimeControl& spec) {
    if (!spec) return std::string(NO_CLOCK);
    if (spec->per_move_s > 0) return _number_text(spec->per_move_s) + " SEC / MOVE";
    // 40 moves in 120 minutes, then 20 in 60, with 30 seconds added, reads "40 MOVES / 120 MIN +
    // 20 MOVES / 60 MIN + 30 SEC".
    std::string label = spec->moves > 0
                            ? std::to_string(spec->moves) + " MOVES / " + _number_text(spec->minutes) + " MIN"
                            : _number_text(spec->minutes) + " MIN / GAME";
    if (_has_periods(*spec)) {
        label += spec->extra_moves > 0 ? " + " + std::to_string(spec->extra_moves) + " MOVES / " +
                                             _number_text(spec->extra_minutes) + " MIN"
                                       : " + " + _number_text(spec->extra_minutes) + " MIN";
    }
    if (spec->increment_s > 0) label += " + " + _number_text(spec->increment_s) + " SEC";
    return label;
}

std::optional<std::string> pgn_time_control(const TimeControl& spec) {
    if (!spec) return std::nullopt;
    if (spec->per_move_s > 0) return "*" + std::to_string(static_cast<std::int64_t>(spec->per_move_s));
    // The helper rounds to whole seconds here, not milliseconds: 2.5 minutes become 150.
    const std::int64_t seconds = _round_ms(spec->minutes * 60);
    const std::int64_t increment = _round_ms(spec->increment_s);
    std::string text =
        spec->moves > 0 ? std::to_string(spec->moves) + "/" + std::to_string(seconds) : std::to_string(seconds);
    // The rounded value is tested, so an increment of 0.4 seconds leaves no "+0" behind.
    if (increment != 0) text += "+" + std::to_string(increment);
    // The increment is written with the first period only: 40 moves in 120 minutes plus 30
    // seconds, then 20 in 60, gives "40/7200+30:20/3600". Without a move count the last part is
    // ":3600".
    if (_has_periods(*spec)) {
        const std::string extra = std::to_string(_round_ms(spec->extra_minutes * 60));
        text += spec->extra_moves > 0 ? ":" + std::to_string(spec->extra_moves) + "/" + extra : ":" + extra;
    }
    return text;
}

bool is_preset_time_control(std::string_view label) {
    for (const auto& [alias, target] : TIME_CONTROL_ALIASES)
        if (label == alias) return true;
    for (const TimeControlPreset& preset : TIME_CONTROL_SPECS)
        if (label == preset.label) return true;
    return false;
}

std::pair<std::string, TimeControl> time_control_spec_for(std::string_view label,
                                                          const std::optional<CustomTimeControl>& custom) {
    // An alias is swapped for its target first, so the name returned is the preset's own label and
    // not the one asked for.
    for (const auto& [alias, target] : TIME_CONTROL_ALIASES)
        if (label == alias) label = target;
    for (const TimeControlPreset& preset : TIME_CONTROL_SPECS)
        if (label == preset.label) return {std::string(preset.label), preset.spec};
    // Tested after the presets, so a custom clock cannot take over a preset's label. A label that
    // matches nothing means no clock.
    if (custom && label == custom->label) return {custom->label, custom->spec};
    return {std::string(NO_CLOCK), std::nullopt};
}

std::int64_t per_move_ms(const TimeControlSpec& spec) { return _round_ms(spec.per_move_s * 1000); }
std::int64_t first_period_ms(const TimeControlSpec& spec) { return _round_ms(spec.minutes * 60000); }
std::int64_t increment_ms(const TimeControlSpec& spec) { return _round_ms(spec.increment_s * 1000); }
std::int64_t extra_period_ms(const TimeControlSpec& spec) { return _round_ms(spec.extra_minutes * 60000); }

std::array<double, 5> custom_clock_field_values(const std::optional<CustomTimeControl>& custom) {
    if (!custom) {
        std::array<double, 5> defaults{};
        for (std::size_t i = 0; i < defaults.size(); ++i) defaults[i] = CUSTOM_CLOCK_FIELDS[i].default_value;
        return defaults;
    }
    const TimeControlSpec& spec = custom->spec;
    // Same order as the texts read by custom_time_control_from_fields: moves, minutes, increment,
    // extra moves, extra minutes.
    return {double(spec.moves), spec.minutes, spec.increment_s, double(spec.extra_moves), spec.extra_minutes};
}

std::optional<TimeControlSpec> custom_time_control_from_fields(const std::array<std::string, 5>& texts) {
    const auto moves = _whole_number_from_text(texts[0]);
    const auto minutes = _number_from_text(texts[1]);
    const auto increment = _number_from_text(texts[2]);
    const auto extra_moves = _whole_number_from_text(texts[3]);
    const auto extra_minutes = _number_from_text(texts[4]);
    // One unreadable field refuses the whole clock, while a readable value that is too low is
    // raised below: 0 minutes become 0.5 and -3 moves become 0.
    if (!moves || !minutes || !increment || !extra_moves || !extra_minutes) return std::nullopt;
    TimeControlSpec spec{
        .moves = std::max(0, *moves),
        .minutes = std::max(0.5, *minutes),
        .increment_s = std::max(0.0, *increment),
        .extra_moves = std::max(0, *extra_moves),
        .extra_minutes = std::max(0.0, *extra_minutes),
    };
    // A whole-game clock has no later periods.
    if (spec.moves == 0) {
        // _has_periods ignores these without a move count anyway; clearing them also keeps
        // custom_clock_field_values from showing them again.
        spec.extra_moves = 0;
        spec.extra_minutes = 0;
    }
    // Negatives are already clamped, so this catches values that are too large: 20 million minutes
    // are 1.2e12 ms, above MAX_CLOCK_MS.
    if (!is_valid_time_control_spec(spec)) return std::nullopt;
    return spec;
}

}  // namespace kx
