#pragma once
// The tournament clock of one match game: both sides' remaining time, the moves to the next time
// control, the increment. Unused time carries over into the next period.
//
// Used by the match thread alone; the "clock" events carry copies of its state.

#include <cstdint>
#include <optional>
#include <string>

#include "core/chess/types.h"
#include "core/engine/uci_commands.h"
#include "core/game/time_control.h"

namespace kx {

struct MatchClockState {
    std::int64_t white_ms = 0;
    std::int64_t black_ms = 0;
    std::optional<int> white_to_go;  // moves to the next time control; none without a move count
    std::optional<int> black_to_go;
    bool operator==(const MatchClockState&) const = default;
};

class MatchClock {
public:
    explicit MatchClock(const TimeControlSpec& spec);

    // The clock fields of the side's "go": both remaining times (never below 0), both increments
    // when there is one, and movestogo while the side plays a period with a move count.
    [[nodiscard]] SearchClock go_arguments(chess::Color side) const;
    // Charges a move; true when the side has overstepped (its time is then 0 and nothing else
    // changes). Exactly 0 left is not an overstep.
    bool record_move(chess::Color side, std::int64_t elapsed_ms);
    [[nodiscard]] MatchClockState state() const;
    [[nodiscard]] std::int64_t remaining_ms(chess::Color side) const { return remaining_ms_[side]; }

    // "GAME / 5 MIN", "40 MOVES / 5 MIN + 20 MOVES / 2 MIN", "40 MOVES / 5 MIN + 2 MIN".
    [[nodiscard]] static std::string describe(const TimeControlSpec& spec);
    // "300", "40/300:20/120", "40/300:120"; "+{seconds}" follows when there is an increment.
    [[nodiscard]] static std::string pgn_time_control(const TimeControlSpec& spec);

private:
    TimeControlSpec spec_;
    std::int64_t increment_ms_;
    std::int64_t remaining_ms_[2];
    std::optional<int> to_go_[2];
};

}  // namespace kx
