#pragma once
// Turning another program's output bytes into text lines.
//
// Pure functions and a small value type; safe on any thread that owns the object.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The blanks between the words of a line.
[[nodiscard]] constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '	'; }

// Blanks, tabs and line ends at both ends removed.
[[nodiscard]] std::string_view trim(std::string_view text);

// `text` as valid UTF-8: each byte sequence that is not UTF-8 becomes U+FFFD.
[[nodiscard]] std::string repair_utf8(std::string_view text);

// True when `text` holds CR, LF or NUL: UCI cannot carry them, and a line feed would start a
// second command.
[[nodiscard]] bool breaks_uci_line(std::string_view text);

// Cuts a byte stream into lines at LF, CR or CR LF. A line longer than the limit keeps its
// first `line_limit` bytes; the rest up to its end is dropped, so one endless line cannot
// exhaust memory.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t line_limit) : line_limit_(line_limit) {}

    // Calls `emit` with each line completed by `bytes`, without its line end.
    void feed(std::string_view bytes, const std::function<void(std::string&&)>& emit);
    // The unfinished last line at the end of the stream, if there is one.
    [[nodiscard]] std::optional<std::string> finish();

private:
    std::size_t line_limit_;
    std::string line_;
    bool started_ = false;
    bool after_cr_ = false;
};

}  // namespace kx
