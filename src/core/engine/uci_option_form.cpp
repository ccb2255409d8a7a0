#include "core/engine/uci_option_form.h"

#include <algorithm>
#include <charconv>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

std::optional<OptionControl> _control_of(std::string_view type) {
    if (type == "check") return OptionControl::check;
    if (type == "spin") return OptionControl::spin;
    if (type == "combo") return OptionControl::combo;
    if (type == "string") return OptionControl::string;
    if (type == "button") return OptionControl::button;
    return std::nullopt;
}

std::optional<long long> _whole_number(std::string_view text) {
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
    return number;
}

std::optional<OptionValue> _applied(const AppliedOptions& applied, std::string_view name) {
    for (const auto& [applied_name, value] : applied) {
        if (applied_name == name) return value;
    }
    return std::nullopt;
}

// The current value as text, the way the engine would read it.
std::optional<std::string> _current_text(const UciOption& option, const AppliedOptions& applied, std::string_view name) {
    if (const auto value = _applied(applied, name)) return option_value_text(*value);
    return option.default_value;
}

// The value a control of this row shows for `text` (the current value or the default).
OptionValue _control_value(const OptionRow& row, const std::optional<std::string>& text) {
    switch (row.control) {
        case OptionControl::check:
            return text && check_text_is_true(*text);
        case OptionControl::spin:
            if (const auto number = text ? _whole_number(*text) : std::nullopt) return *number;
            return row.low;
        case OptionControl::combo:
            if (text) return *text;
            return row.choices.empty() ? std::string{} : row.choices.front();
        case OptionControl::string:
        case OptionControl::button:
            break;
    }
    return text.value_or("");
}

// The current value the way a control's value is compared with it.
OptionValue _comparable_current(const OptionRow& row, const std::optional<std::string>& text) {
    if (row.control == OptionControl::check) return text && check_text_is_true(*text);
    if (row.control == OptionControl::spin) {
        if (const auto number = text ? _whole_number(*text) : std::nullopt) return *number;
    }
    return text.value_or("");
}

}  // namespace

bool check_text_is_true(std::string_view text) {
    const std::string lower = ascii_lower(text);
    return lower == "true" || lower == "1" || lower == "yes";
}

long long spin_step(long long low, long long high) {
    const long long range = high - low;
    if (range <= 100) return 1;
    if (range <= 1000) return 10;
    return 100;
}

std::vector<OptionRow> option_rows(const UciOptions& options, const AppliedOptions& applied) {
    std::vector<OptionRow> rows;
    for (const NamedOption& named : options) {
        const auto control = _control_of(named.option.type);
        if (!control) continue;
        OptionRow row;
        row.name = named.name;
        row.control = *control;
        if (row.control == OptionControl::spin) {
            row.low = named.option.min.value_or(UNBOUNDED_SPIN_LOW);
            row.high = named.option.max.value_or(UNBOUNDED_SPIN_HIGH);
            row.step = spin_step(row.low, row.high);
        }
        const auto current = _current_text(named.option, applied, named.name);
        if (row.control == OptionControl::combo) {
            row.choices = named.option.var;
            if (row.choices.empty() && current) row.choices.push_back(*current);
        }
        row.level_presets = row.control == OptionControl::string && ascii_lower(named.name) == "level";
        row.value = _control_value(row, current);
        rows.push_back(std::move(row));
    }
    return rows;
}

OptionValue default_value(const OptionRow& row, const UciOption& option) {
    if (row.control == OptionControl::spin) {
        // A stepper keeps its value when the default is no whole number.
        const auto number = option.default_value ? _whole_number(*option.default_value) : std::nullopt;
        return number ? OptionValue{*number} : row.value;
    }
    if (row.control == OptionControl::combo) return option.default_value.value_or("");
    return _control_value(row, option.default_value);
}

std::vector<OptionChange> changed_values(const std::vector<OptionRow>& rows, const std::vector<OptionValue>& read,
                                         const UciOptions& options, const AppliedOptions& applied) {
    std::vector<OptionChange> changes;
    for (std::size_t i = 0; i < rows.size() && i < read.size(); ++i) {
        const OptionRow& row = rows[i];
        const UciOption* option = find_option(options, row.name);
        if (row.control == OptionControl::button || !option) continue;
        if (read[i] != _comparable_current(row, _current_text(*option, applied, row.name)))
            changes.push_back({row.name, read[i]});
    }
    return changes;
}

Json option_values_json(const std::vector<OptionRow>& rows, const std::vector<OptionValue>& read) {
    Json values = Json::object();
    for (std::size_t i = 0; i < rows.size() && i < read.size(); ++i) {
        if (rows[i].control == OptionControl::button) continue;
        std::visit([&](const auto& value) { values[rows[i].name] = value; }, read[i]);
    }
    return values;
}

}  // namespace kx
