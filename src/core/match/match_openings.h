#pragma once
// Opening files for engine matches: each game starts from one of the file's positions (EPD: one a
// line) or games (PGN: the start position and the main line), taken in the file's order or in a
// shuffled one. Pure but for reading the file; any thread.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/match/engine_match_runner.h"

namespace kx {

enum class OpeningFormat { epd, pgn };
enum class OpeningOrder { sequential, random };

// Throws std::runtime_error when the file cannot be read or holds no usable opening; unreadable
// lines and games are passed over.
[[nodiscard]] std::vector<MatchOpening> read_openings(const std::filesystem::path& file, OpeningFormat format);

class OpeningSchedule {
public:
    // The random order is fixed by `seed`, so a resumed series gives every game its opening again.
    OpeningSchedule(std::vector<MatchOpening> openings, OpeningOrder order, bool repeat, std::uint32_t seed = 1);

    // The opening of a game (from 1); with `repeat` each opening serves two games in a row, once
    // with either engine as White. The openings start over when the file runs out.
    [[nodiscard]] const MatchOpening& for_game(int game_number) const;

private:
    std::vector<MatchOpening> openings_;
    bool repeat_;
};

}  // namespace kx
