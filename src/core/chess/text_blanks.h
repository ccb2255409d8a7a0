#pragma once
// The blanks between the words of the chess text formats (FEN, EPD, PGN): ASCII white space,
// whatever the locale. Pure; any thread.

namespace kx::chess {

[[nodiscard]] constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace kx::chess
