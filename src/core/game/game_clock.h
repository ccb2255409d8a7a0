#pragma once
// The console's game clock: the two countdowns under the time control in force, how a move ends a
// side's turn (increment, periods, per-move reset), the loss on time, the engine's time budget,
// the move stopwatch shown when no clock is set, and the clock face's texts.
//
// The clock owns no timer: whoever owns it calls tick() every CLOCK_TICK_MS while start() or
// tick() asks for it, and stops calling after stop(). Time comes from the injected source, so
// the clock can be driven without waiting. Not thread-safe: the user-interface thread owns it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/chess/types.h"
#include "core/game/clock_text.h"
#include "core/game/time_control.h"

namespace kx {

inline constexpr int CLOCK_TICK_MS = 250;
// What the engine gets per move when no clock counts its time.
inline constexpr std::int64_t UNTIMED_BUDGET_MS = 1000;

// Milliseconds since any fixed moment; never decreasing.
using TimeSource = std::function<std::int64_t()>;
[[nodiscard]] TimeSource steady_time_source();

// What the clock face shows besides its fixed labels.
struct ClockFace {
    std::string info;  // may hold a second line
    std::string white;
    std::string black;
    bool operator==(const ClockFace&) const = default;
};

// What the face needs from outside the clock.
struct ClockFaceContext {
    chess::Color to_move = chess::WHITE;
    bool game_over = false;
    // Set while the engine thinks under a time per move: the mover's stopwatch then counts down
    // from it.
    std::optional<std::int64_t> countdown_ms{};
    // The engine control in words ("fixed depth 6"), for the info line without a clock.
    std::string engine_control_text{};
};

class GameClock {
public:
    explicit GameClock(TimeSource now = steady_time_source());

    // Puts a resolved control in force (see time_control_spec_for): the clock stops, the match
    // clock is no longer shown, periods and times start over, and so does the stopwatch.
    void set_time_control(std::string label, TimeControl spec, bool game_has_moves);

    [[nodiscard]] const std::string& label() const { return label_; }
    [[nodiscard]] const TimeControl& spec() const { return spec_; }
    [[nodiscard]] bool has_clock() const { return spec_.has_value(); }
    [[nodiscard]] bool running() const { return started_at_.has_value(); }
    [[nodiscard]] std::optional<std::int64_t> remaining(chess::Color side) const;
    [[nodiscard]] std::optional<int> moves_to_go(chess::Color side) const { return moves_to_go_[side]; }
    [[nodiscard]] int move_count() const { return move_count_; }

    // True when ticks are wanted: a clock is set and no engine match runs. Counting starts now
    // unless it runs already.
    [[nodiscard]] bool start(bool match_running);
    void stop();

    struct Tick {
        bool again = false;                   // call tick() once more after CLOCK_TICK_MS
        std::optional<chess::Color> expired;  // this side has just lost on time
    };
    [[nodiscard]] Tick tick(chess::Color to_move, bool game_over, bool match_running);

    // Charges `side` for the time since counting began. Nothing before the first move under this
    // clock: White's first move is free. The side that runs out under a control that is not per
    // move is returned once; from then on the times stand still.
    [[nodiscard]] std::optional<chess::Color> consume(chess::Color side, bool match_running);

    struct MoveOutcome {
        std::optional<chess::Color> expired;  // the mover ran out during this move
        bool tick = false;                    // ticks are wanted (as start())
    };
    // A move by `moving` is complete: the stopwatch keeps its time, the mover is charged, then gets
    // its time per move back, or its increment and, at the end of a period, the next period's time.
    [[nodiscard]] MoveOutcome finish_move(chess::Color moving, bool match_running);

    // Milliseconds for the engine's next move on `side`.
    [[nodiscard]] std::int64_t engine_time_budget_ms(chess::Color side) const;

    // Timing of moves without a clock. With moves on the board (a takeback in mid-game) timing
    // starts now, otherwise with the first move.
    void stopwatch_reset(bool game_has_moves);
    // Starts timing now unless a move is being timed.
    void stopwatch_begin();
    [[nodiscard]] bool stopwatch_timing() const { return move_started_.has_value(); }
    [[nodiscard]] std::array<std::optional<std::int64_t>, 2> stopwatch_values(const ClockFaceContext& context) const;

    // An engine match shows its own times in the panel; the game clock stays stopped meanwhile.
    void show_match_clock(std::int64_t white_ms, std::int64_t black_ms);
    [[nodiscard]] bool match_clock_shown() const { return match_clock_shown_; }
    // Back from a match clock: both times return to the limits. False (and nothing changes) when
    // no match clock was shown.
    bool show_game_clock_again();

    [[nodiscard]] std::string info_text(const std::string& engine_control_text) const;
    [[nodiscard]] ClockFace face(const ClockFaceContext& context) const;

private:
    TimeSource now_;
    std::string label_{NO_CLOCK};
    TimeControl spec_;
    std::optional<std::int64_t> limit_;
    std::optional<std::array<std::int64_t, 2>> remaining_;
    std::optional<std::int64_t> started_at_;
    int move_count_ = 0;
    std::int64_t increment_ms_ = 0;
    std::int64_t per_move_ms_ = 0;
    std::array<std::optional<int>, 2> moves_to_go_{};
    bool flag_fallen_ = false;
    bool match_clock_shown_ = false;

    std::optional<std::int64_t> move_started_;
    std::array<std::optional<std::int64_t>, 2> last_move_ms_{};
};

}  // namespace kx
