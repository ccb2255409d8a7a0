#pragma once
// Letter case and character counts of the program's own texts (labels, levels, control names,
// engine lines already repaired to UTF-8). Case changes touch ASCII letters only, whatever the
// locale; other bytes, UTF-8 sequences included, pass unchanged. Pure; any thread.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kx {

[[nodiscard]] inline std::string ascii_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

[[nodiscard]] inline std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

[[nodiscard]] constexpr bool is_utf8_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Code points in `text`, counted by their lead bytes.
[[nodiscard]] inline std::size_t utf8_length(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !is_utf8_continuation(c); }));
}

// The first `width` code points of `text`.
[[nodiscard]] inline std::string utf8_prefix(std::string_view text, std::size_t width) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_utf8_continuation(text[i])) continue;
        if (characters == width) return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

}  // namespace kx
