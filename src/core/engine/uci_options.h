#pragma once
// The engine options a UCI engine lists in its handshake, and the commands that set them.
//
// Pure functions over text; no state.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kx {

inline constexpr std::string_view OPTION_TYPES[] = {"check", "spin", "combo", "button", "string"};

struct UciOption {
    std::string type;                          // one of OPTION_TYPES
    std::string line;                          // the whole option line, trimmed
    std::optional<std::string> default_value;  // "<empty>" is read as ""
    std::optional<long long> min;              // spin options only
    std::optional<long long> max;
    std::vector<std::string> var;  // combo choices in the engine's order

    bool operator==(const UciOption&) const = default;
};

struct NamedOption {
    std::string name;  // exactly as the engine spelled it, inner blanks kept
    UciOption option;

    bool operator==(const NamedOption&) const = default;
};

// In the order the engine listed them; a name listed again replaces the earlier record in place.
using UciOptions = std::vector<NamedOption>;

[[nodiscard]] std::optional<NamedOption> parse_option_line(std::string_view line);
[[nodiscard]] UciOptions parse_options(std::string_view handshake_text);
// The option of exactly this name, or null.
[[nodiscard]] const UciOption* find_option(const UciOptions& options, std::string_view name);

// A value for an option: a check box, a number or a text.
using OptionValue = std::variant<bool, long long, std::string>;

// The values set on an engine since it started, in the order first set.
using AppliedOptions = std::vector<std::pair<std::string, OptionValue>>;

// "true" or "false", a decimal number, or the text unchanged.
[[nodiscard]] std::string option_value_text(const OptionValue& value);

// "setoption name {name}" for a button or without a value, else "... value {text}".
[[nodiscard]] std::string setoption_command(std::string_view name, const UciOption& option,
                                            const std::optional<OptionValue>& value);

}  // namespace kx
