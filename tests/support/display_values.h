#pragma once
// Output values for tests of the machine display, built from segment names as a machine's
// wiring would light them, independently of the decoder's own tables.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace kx::testing {

inline std::int64_t _segment_bits(std::string_view names, const std::string_view* order, int count) {
    std::int64_t value = 0;
    std::istringstream words{std::string(names)};
    for (std::string word; words >> word;) {
        for (int bit = 0; bit < count; ++bit) {
            if (order[bit] == word) value |= std::int64_t{1} << bit;
        }
    }
    return value;
}

// "A1 A2 B" -> bits of a sixteen-segment digit (A1 is bit 0 ... M is bit 15).
inline std::int64_t seg16(std::string_view names) {
    static constexpr std::string_view ORDER[] = {"A1", "A2", "B", "C", "D2", "D1", "E", "F",
                                                 "G1", "G2", "I",  "L", "K", "H",  "J", "M"};
    return _segment_bits(names, ORDER, 16);
}

// "A B G1" -> bits of a fourteen-segment digit (A is bit 0 ... M is bit 13).
inline std::int64_t seg14(std::string_view names) {
    static constexpr std::string_view ORDER[] = {"A", "B", "C", "D", "E", "F", "G1", "G2", "I", "L", "K", "H", "J", "M"};
    return _segment_bits(names, ORDER, 14);
}

// "a b c" -> bits of a seven-segment digit (a is 1 ... g is 64, the point "dp" 128).
inline std::int64_t seg7(std::string_view names) {
    static constexpr std::string_view ORDER[] = {"a", "b", "c", "d", "e", "f", "g", "dp"};
    return _segment_bits(names, ORDER, 8);
}

// HD44780 display RAM as hex: `top` at offset 0 and `bottom` at offset 64, blank-padded.
inline std::string ddram_hex(std::string_view top, std::string_view bottom = {}) {
    std::string ram(104, ' ');
    ram.replace(0, std::min<std::size_t>(top.size(), 40), top.substr(0, 40));
    ram.replace(64, std::min<std::size_t>(bottom.size(), 40), bottom.substr(0, 40));
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : ram) {
        hex += HEX[c >> 4];
        hex += HEX[c & 15];
    }
    return hex;
}

}  // namespace kx::testing
