#include "core/machine/display_line.h"

#include <limits>

namespace kx {

namespace {

constexpr std::string_view ASSIGN = " = ";
constexpr std::string_view LCD_PREFIX = "lcd ";

bool _is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool _is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool _is_name_char(char c) {
    return _is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}
bool _is_hex(char c) { return _is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view _without_trailing_blanks(std::string_view text) {
    while (!text.empty() && _is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// "-"? digits, nothing else; none when it is not a number at all.
std::optional<std::optional<std::int64_t>> _number(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Accumulated as a negative number so that the smallest 64-bit value fits too.
    constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (char c : text) {
        if (!_is_ascii_digit(c)) return std::nullopt;
        const int digit = c - '0';
        if (value < (LOWEST + digit) / 10) overflow = true;
        if (!overflow) value = value * 10 - digit;
    }
    if (overflow || (!negative && value == LOWEST)) return std::optional<std::int64_t>{};
    return std::optional<std::int64_t>{negative ? value : -value};
}

std::optional<DisplayLine> _lcd_line(std::string_view line) {
    if (!line.starts_with(LCD_PREFIX)) return std::nullopt;
    std::string_view rest = line.substr(LCD_PREFIX.size());
    std::size_t end = 0;
    while (end < rest.size() && !_is_blank(rest[end])) ++end;
    if (end == 0) return std::nullopt;
    const std::string_view device = rest.substr(0, end);
    rest.remove_prefix(end);
    if (!rest.starts_with(ASSIGN)) return std::nullopt;
    const std::string_view hex = _without_trailing_blanks(rest.substr(ASSIGN.size()));
    for (char c : hex) {
        if (!_is_hex(c)) return std::nullopt;
    }
    return DisplayLine{DisplayLine::Kind::lcd, device, std::nullopt, hex};
}

std::optional<DisplayLine> _output_line(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && _is_name_char(line[end])) ++end;
    if (end == 0) return std::nullopt;
    const std::string_view name = line.substr(0, end);
    std::string_view rest = line.substr(end);
    if (!rest.starts_with(ASSIGN)) return std::nullopt;
    const auto number = _number(_without_trailing_blanks(rest.substr(ASSIGN.size())));
    if (!number) return std::nullopt;
    return DisplayLine{DisplayLine::Kind::output, name, *number, {}};
}

}  // namespace

std::optional<DisplayLine> parse_display_line(std::string_view line) {
    if (auto lcd = _lcd_line(line)) return lcd;
    return _output_line(line);
}

std::string_view digit_number_of(std::string_view name) {
    constexpr std::string_view PREFIX = "digit";
    if (!name.starts_with(PREFIX) || name.size() == PREFIX.size()) return {};
    const std::string_view number = name.substr(PREFIX.size());
    for (char c : number) {
        if (!_is_ascii_digit(c)) return {};
    }
    return number;
}

}  // namespace kx
