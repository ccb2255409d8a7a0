#pragma once
// The texts of the fascia's status window and the move list: a status broken into at most two lines
// for the glass, and a move's SAN split into runs of plain text and chess figurines.
// Pure functions; any thread.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

// The figurine each piece letter of a SAN becomes in the move list.
inline constexpr std::array<std::pair<char, std::string_view>, 5> FIGURINES{{
    {'K', "\u265A"},
    {'Q', "\u265B"},
    {'R', "\u265C"},
    {'B', "\u265D"},
    {'N', "\u265E"},
}};

// `text` as shown in `room` pixels, `measure` giving a text's width. A text that fits or already holds
// a line break comes back unchanged; otherwise the first line takes words (split at single spaces) while
// it fits, and the second line all the rest. One word too long for the room comes back unchanged, so
// only the first line is sure to fit.
[[nodiscard]] std::string wrap_status(std::string_view text, const std::function<double(std::string_view)>& measure,
                                      double room);

struct SanRun {
    std::string text;
    bool figurine = false;
    bool operator==(const SanRun&) const = default;
};

// The SAN as runs: with figurines each piece letter is a figurine run of its own and the other
// characters gather in plain runs between them; without, the whole SAN is one plain run.
[[nodiscard]] std::vector<SanRun> san_runs(std::string_view san, bool figurines);

}  // namespace kx
