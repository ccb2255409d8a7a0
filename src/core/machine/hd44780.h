#pragma once
// The display RAM of an HD44780 character LCD controller (A00 character ROM) as text.
// Pure functions, callable from any thread.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

inline constexpr std::string_view CUSTOM_GLYPH = "\u25AA";  // a user-defined character
// The display RAM ranges of the controller's two rows.
inline constexpr std::array<std::pair<std::size_t, std::size_t>, 2> DDRAM_ROWS = {{{0, 40}, {64, 104}}};

[[nodiscard]] std::string decode_hd44780_char(int code);

// `data` is the RAM as hex text. Each row range in turn yields a row of `width` characters at
// most, until a range is empty. Bad hex (odd length, a non-hex character) gives no rows.
[[nodiscard]] std::vector<std::string> decode_hd44780(std::string_view data, std::size_t width = 40);

// The rows, trailing blanks removed, joined by " | ", blanks and bars stripped from both ends:
// the LCD as one line of text.
[[nodiscard]] std::string lcd_line(std::string_view data, std::size_t width = 40);

}  // namespace kx
