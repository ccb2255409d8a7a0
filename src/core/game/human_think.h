#pragma once
// How long the engine's answer is held back so that it moves like a person at a board: a random
// base time shaped by the position (forced replies and recaptures come fast, complex positions
// slow), now and then a long think, capped by the engine's share of its clock budget.
//
// Pure given the random source; the user-interface thread calls it when an answer arrives.

#include <cstdint>
#include <functional>
#include <optional>

#include <string_view>

#include "core/chess/board.h"
#include "core/game/search_settings.h"

namespace kx {

struct HumanThinkTable {
    double base_min_s;  // base window of engines other than Quellon
    double base_max_s;
    int opening_moves;            // full-move numbers up to this count as the opening
    double opening_factor;        // book moves and opening moves
    double forced_factor;         // at most one legal move
    double check_evasion_factor;  // in check with at most three legal moves
    double recapture_factor;      // taking back on the square of the last move
    int endgame_pieces;           // at most this many pieces, kings included
    double endgame_factor;
    int complex_moves;     // at least this many legal moves...
    int complex_captures;  // ...and this many captures among them
    double complex_factor;
    double long_think_chance;
    double long_think_factor;
    double min_s;
    double max_s;
    double clock_share;  // at most this share of the engine's time budget
};

inline constexpr HumanThinkTable HUMAN_THINK{
    .base_min_s = 2.5,
    .base_max_s = 6.0,
    .opening_moves = 8,
    .opening_factor = 0.35,
    .forced_factor = 0.15,
    .check_evasion_factor = 0.45,
    .recapture_factor = 0.35,
    .endgame_pieces = 12,
    .endgame_factor = 0.8,
    .complex_moves = 35,
    .complex_captures = 6,
    .complex_factor = 1.4,
    .long_think_chance = 0.08,
    .long_think_factor = 2.2,
    .min_s = 0.4,
    .max_s = 15.0,
    .clock_share = 0.6,
};

// What the thinking time looks at, taken from the position before the engine's move.
struct ThinkPosition {
    int legal_moves = 0;
    int captures = 0;  // among the legal moves
    bool in_check = false;
    bool recapture = false;  // the engine's move captures on the square where the last move ended
    bool book = false;       // the engine reports a book move
    int fullmove_number = 1;
    int pieces = 32;  // on the board, kings included
};

// `before`: the position the engine searched; `last_move`: the move that led to it (the user's);
// `book`: whether the engine reports a book move.
[[nodiscard]] ThinkPosition think_position(const chess::Board& before, std::string_view engine_move,
                                           std::optional<chess::Move> last_move, bool book);

// Seconds between which the base time is drawn.
struct ThinkWindow {
    double min_s;
    double max_s;
};

// The level's thinking window for Quellon, the table's base window for any other engine.
[[nodiscard]] ThinkWindow think_window(bool quellon, const EngineControl& control);

// Uniform numbers in [0, 1).
using RandomSource = std::function<double()>;
// A generator seeded once per process from the system's entropy.
[[nodiscard]] RandomSource process_random_source();

// The factor the position gives, first match wins, before a long think.
[[nodiscard]] double think_factor(const ThinkPosition& position);

// Milliseconds to show the move after: draws the base, then the long-think chance, in that order.
[[nodiscard]] std::int64_t human_think_time_ms(const ThinkPosition& position, ThinkWindow window,
                                               std::optional<std::int64_t> budget_ms, const RandomSource& random);

}  // namespace kx
