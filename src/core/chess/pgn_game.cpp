/*
 * Finds, replaces and removes tag pairs by going through the list in order and comparing names
 * exactly, case included.
 */
#include "core/chess/pgn_game.h"

#include <algorithm>

namespace kx::chess {

// Returns a copy, so it stays valid when the tags change later. A tag with an empty value still
// gives a value, not nothing.
std::optional<std::string> PgnGame::tag(std::string_view name) const {
    for (const PgnTag& t : tags)
        if (t.name == name) return t.value;
    return std::nullopt;
}

void PgnGame::set_tag(std::string_view name, std::string_view value) {
    for (PgnTag& t : tags) {
        if (t.name == name) {
            t.value = value;
            return;
        }
    }
    tags.push_back({std::string(name), std::string(value)});
}

// Removes every tag of that name, whereas tag and set_tag stop at the first.
void PgnGame::remove_tag(std::string_view name) {
    std::erase_if(tags, [name](const PgnTag& t) { return t.name == name; });
}

}  // namespace kx::chess
