#pragma once
// The grammar of the lines an emulator prints between its UCI lines. Pure, any thread.
//
//   name " = " value         an output: digit segments ("digit0"), a lamp ("led12", "3.11",
//                            "s7.13") or a watched byte ("mem.486d"); a whole decimal number
//   "lcd " device " = " hex  the display RAM of an HD44780 controller
//
// Trailing white space is allowed after the value. Every other line is UCI.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

struct DisplayLine {
    enum class Kind { output, lcd };
    Kind kind = Kind::output;
    std::string_view name;  // the output name, or the LCD's device name
    // The output's value; none when the number does not fit 64 bits (the line is still claimed,
    // but carries nothing to record).
    std::optional<std::int64_t> value;
    std::string_view hex;  // an LCD's display RAM, possibly empty
};

// The line read by the grammar above, or none for a UCI line. The views point into `line`.
[[nodiscard]] std::optional<DisplayLine> parse_display_line(std::string_view line);

// "digit" followed by decimal digits only: the number's digits, else empty.
[[nodiscard]] std::string_view digit_number_of(std::string_view name);

}  // namespace kx
