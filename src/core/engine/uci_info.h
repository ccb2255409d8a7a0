#pragma once
// What an engine reports while it searches: the fields of its "info" lines and the search
// rows (one per depth) that the engine display shows.
//
// Pure functions and value types.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr std::size_t SEARCH_ROWS = 40;

// An engine's evaluation, from the side to move's point of view.
struct Score {
    enum class Kind { centipawns, mate };
    // A bound: the search only learnt that the true score is at least, or at most, this.
    enum class Bound { exact, lower, upper };

    Kind kind = Kind::centipawns;
    long long value = 0;  // centipawns, or moves to mate (negative: the side to move is mated)
    Bound bound = Bound::exact;

    [[nodiscard]] static constexpr Score centipawns(long long value, Bound bound = Bound::exact) {
        return {Kind::centipawns, value, bound};
    }
    [[nodiscard]] static constexpr Score mate(long long moves, Bound bound = Bound::exact) {
        return {Kind::mate, moves, bound};
    }
    bool operator==(const Score&) const = default;
};

// Each field is present only when a line carried it.
struct SearchInfo {
    std::optional<int> depth;
    std::optional<int> seldepth;
    std::optional<int> multipv;
    std::optional<Score> score;
    std::optional<long long> time;  // milliseconds
    std::optional<long long> nodes;
    std::optional<long long> nps;
    std::optional<std::string> pv;  // the main line as the engine wrote it
    std::optional<bool> book;

    // Takes every field that `newer` carries.
    void merge(const SearchInfo& newer);
    [[nodiscard]] bool empty() const;
    bool operator==(const SearchInfo&) const = default;
};

// The fields of one "info" line. Scanning ends at "string", whose rest is free text; "book move"
// anywhere in the line, in any case, marks a book move. A score is "cp" or "mate" and a number,
// then "lowerbound" or "upperbound" when it is a bound; anything else is no score.
[[nodiscard]] SearchInfo parse_info_line(std::string_view line);

// Notes `info` in `rows` (oldest first) when it has a depth and a main line and belongs to the
// first variation: merged into the newest row of the same depth, else appended; only the newest
// SEARCH_ROWS rows stay.
void note_search_row(std::vector<SearchInfo>& rows, const SearchInfo& info);

}  // namespace kx
