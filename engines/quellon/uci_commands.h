#pragma once
// Reading the UCI commands the engine is sent. Pure functions over the command's text; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/parsed.h"
#include "engines/quellon/time_management.h"

namespace kx::quellon {

// The words of a line, split at blanks and tabs (a trailing CR is a blank too).
[[nodiscard]] std::vector<std::string_view> split_words(std::string_view line);

// The limits of "go ...": `words` without "go". Unknown words and unreadable numbers are skipped;
// negative clock times count as no time left.
[[nodiscard]] SearchLimits parse_go(const std::vector<std::string_view>& words);

// The position of "position startpos|fen <fen> [moves <m1> ...]": `words` without "position".
// Fails with the reason for a missing or unreadable position, an illegal move in the list, or a
// position that cannot be played (no king, the side not to move in check, impossible material).
[[nodiscard]] chess::Parsed<chess::Board> parse_position(const std::vector<std::string_view>& words);

struct OptionSetting {
    std::string name;   // as sent
    std::string value;  // empty for a button
};

// "setoption name <name with blanks> [value <value with blanks>]": `words` without "setoption".
[[nodiscard]] OptionSetting parse_setoption(const std::vector<std::string_view>& words);

// Option names compare without regard to letter case.
[[nodiscard]] bool same_name(std::string_view a, std::string_view b);

}  // namespace kx::quellon
