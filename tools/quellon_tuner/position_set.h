#pragma once
// The tuner's positions: quiet positions from finished games, each labelled by the game's result,
// one EPD line each ("<four FEN fields> c9 \"1-0\";"). Pure functions and a collector; any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/parsed.h"

namespace kx::quellon::tuner {

struct LabelledPosition {
    chess::Board board;
    double result = 0.5;  // White's score in the game: 1, 1/2 or 0
};

[[nodiscard]] std::string write_labelled_position(const chess::Board& board, std::string_view result);
[[nodiscard]] chess::Parsed<LabelledPosition> read_labelled_position(std::string_view line);

// Gathers the quiet positions of games, each position once however many games reach it.
class QuietPositionCollector {
public:
    // Takes the decided games of a PGN text; unfinished or unreadable games are left out.
    void add_games(std::string_view pgn_text);
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] std::size_t games_used() const { return games_used_; }

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::uint64_t> seen_;
    std::size_t games_used_ = 0;
};

// Quiet: past the opening, not in check, the move played there is no capture or promotion, and the
// side to move has no capture that wins material; its static evaluation is then what the
// game's outcome can be compared with.
[[nodiscard]] bool is_quiet_sample(const chess::Board& board, chess::Move played, int ply);

}  // namespace kx::quellon::tuner
