#include "core/machine/hd44780.h"

#include <algorithm>
#include <optional>

#include "core/machine/segment_decoding.h"

namespace kx {

namespace {

// Where the controller's A00 character ROM differs from plain ASCII.
const std::array<std::pair<int, const char*>, 29> HD44780_A00 = {{
    {0x5C, "\u00A5"}, {0x7E, "\u2192"}, {0x7F, "\u2190"}, {0xDF, "\u00B0"}, {0xE0, "\u03B1"}, {0xE1, "\u00E4"},
    {0xE2, "\u00DF"}, {0xE3, "\u03B5"}, {0xE4, "\u03BC"}, {0xE5, "\u03C3"}, {0xE6, "\u03C1"}, {0xE7, "g"},
    {0xE8, "\u221A"}, {0xEA, "j"},      {0xEC, "\u00A2"}, {0xEE, "\u00F1"}, {0xEF, "\u00F6"}, {0xF0, "p"},
    {0xF1, "q"},      {0xF2, "\u03B8"}, {0xF3, "\u221E"}, {0xF4, "\u03A9"}, {0xF5, "\u00FC"}, {0xF6, "\u03A3"},
    {0xF7, "\u03C0"}, {0xF9, "y"},      {0xFD, "\u00F7"}, {0xFE, " "},      {0xFF, "\u2588"},
}};

int _hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<int>> _bytes_of(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<int> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = _hex_value(hex[i]);
        const int low = _hex_value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(high * 16 + low);
    }
    return bytes;
}

}  // namespace

std::string decode_hd44780_char(int code) {
    if (code >= 0 && code <= 7) return std::string(CUSTOM_GLYPH);
    for (const auto& [table_code, character] : HD44780_A00) {
        if (table_code == code) return character;
    }
    if (code >= 32 && code <= 125) return std::string(1, static_cast<char>(code));
    if (code >= 0 && code < 32) return " ";
    return std::string(UNKNOWN);
}

std::vector<std::string> decode_hd44780(std::string_view data, std::size_t width) {
    const auto bytes = _bytes_of(data);
    std::vector<std::string> rows;
    if (!bytes) return rows;
    for (const auto& [begin, end] : DDRAM_ROWS) {
        if (begin >= bytes->size()) break;
        const std::size_t stop = std::min({end, bytes->size(), begin + width});
        std::string row;
        for (std::size_t i = begin; i < stop; ++i) row += decode_hd44780_char((*bytes)[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string lcd_line(std::string_view data, std::size_t width) {
    std::string line;
    bool first = true;
    for (std::string row : decode_hd44780(data, width)) {
        row.erase(row.find_last_not_of(' ') + 1);
        if (!first) line += " | ";
        line += row;
        first = false;
    }
    const std::size_t begin = line.find_first_not_of(" |");
    if (begin == std::string::npos) return {};
    return line.substr(begin, line.find_last_not_of(" |") - begin + 1);
}

}  // namespace kx
