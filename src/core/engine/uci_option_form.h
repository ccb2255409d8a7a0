#pragma once
// What the UCI OPTIONS dialog shows and sends, without the widgets: one row per advertised option with
// the control of its type and the value it starts at, the engine's defaults, and which of the values
// the user read back from the controls differ from the option's current value.
//
// The current value of an option is the one set since the adapter started, else the engine's
// default. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/app_config.h"
#include "core/engine/uci_options.h"

namespace kx {

enum class OptionControl { check, spin, combo, string, button };

inline constexpr long long UNBOUNDED_SPIN_LOW = -1000000;
inline constexpr long long UNBOUNDED_SPIN_HIGH = 1000000;

struct OptionRow {
    std::string name;
    OptionControl control = OptionControl::button;
    OptionValue value = std::string{};  // where the control starts; nothing meaningful for a button
    long long low = 0, high = 0, step = 1;  // spin
    std::vector<std::string> choices;      // combo: the engine's, or the current value alone
    bool level_presets = false;            // a string option named "level" in any case
};

// "true", "1" and "yes" in any case.
[[nodiscard]] bool check_text_is_true(std::string_view text);
// 1 for a range up to 100, 10 up to 1000, else 100.
[[nodiscard]] long long spin_step(long long low, long long high);

// The rows of the five UCI types in the engine's order.
[[nodiscard]] std::vector<OptionRow> option_rows(const UciOptions& options, const AppliedOptions& applied);
// Where DEFAULTS puts the row's control: the engine's default by the row's rule.
[[nodiscard]] OptionValue default_value(const OptionRow& row, const UciOption& option);

struct OptionChange {
    std::string name;
    OptionValue value;
};
// The values (one per row, buttons skipped, in the rows' order) that differ from the current ones.
[[nodiscard]] std::vector<OptionChange> changed_values(const std::vector<OptionRow>& rows,
                                                       const std::vector<OptionValue>& read, const UciOptions& options,
                                                       const AppliedOptions& applied);
// The values as saved in the settings: name -> value, buttons skipped.
[[nodiscard]] Json option_values_json(const std::vector<OptionRow>& rows, const std::vector<OptionValue>& read);

}  // namespace kx
