#pragma once
// Pure decoders for the digits of a chess computer: seven-segment digits and alphanumeric
// digits of fourteen or sixteen segments, with bit orders as the emulator reports them, and the
// rules that pick one reading for a row whose cells are ambiguous. Callable from any thread.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr std::string_view UNKNOWN = "#";  // a shape no table knows

// Seven-segment value (a=1 ... g=64) to its character.
[[nodiscard]] const std::map<int, std::string>& seven_segment_table();
// Sixteen-segment shape to its characters, a digit before a letter of the same shape.
[[nodiscard]] const std::map<std::uint32_t, std::vector<std::string>>& sixteen_segment_table();
// The same for the fourteen-segment element (one top bar, one bottom bar).
[[nodiscard]] const std::map<std::uint32_t, std::vector<std::string>>& fourteen_segment_table();

// One seven-segment digit from its low seven bits, "." appended when bit 128 is set. Negative
// values are blank; shapes not in the table are UNKNOWN.
[[nodiscard]] std::string decode_segments(std::int64_t value);

struct AlphanumericCell {
    std::vector<std::string> candidates;
    bool point = false;
    bool operator==(const AlphanumericCell&) const = default;
};

// One alphanumeric digit: with `width` 16 or more the sixteen-segment table and the low 16 bits,
// else the fourteen-segment table and the low 14 bits; the point is lit when a higher bit is set.
// Negative values are a blank with no point.
[[nodiscard]] AlphanumericCell decode_alphanumeric(std::int64_t value, int width);

// Picks one character per cell. An ambiguous row reads as digits unless its sure characters
// (cells with one candidate) show a word: a sure letter beyond the board's files A to H, or no
// sure digit and at least two sure letters.
[[nodiscard]] std::vector<std::string> resolve_row(const std::vector<std::vector<std::string>>& cells);

// Grows the more `text` looks like what a chess computer shows when read in this direction:
// moves such as "E2E4" and words such as "CHECK".
[[nodiscard]] int reading_score(std::string_view text);

}  // namespace kx
