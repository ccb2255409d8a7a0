#pragma once
// One game as PGN files hold it: tag pairs in their order, the start position and the main line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/move.h"

namespace kx::chess {

struct PgnTag {
    std::string name;
    std::string value;
    bool operator==(const PgnTag&) const = default;
};

struct PgnGame {
    std::vector<PgnTag> tags;  // in file order
    Board start;               // the FEN tag's position when there is one, else the standard start
    std::vector<Move> moves;   // the main line from `start`
    std::string result = "*";  // the token that closed the move text ("*" when there was none)
    std::size_t line = 0;      // the line where the game began in its file (1 is the first)
    std::string error;         // set when the game could not be read whole; `moves` holds what could

    // The value of the first tag of that name, or nothing.
    [[nodiscard]] std::optional<std::string> tag(std::string_view name) const;
    // Replaces the first tag of that name, or adds it at the end.
    void set_tag(std::string_view name, std::string_view value);
    void remove_tag(std::string_view name);
};

}  // namespace kx::chess
