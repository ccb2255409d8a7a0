/*
 * Keeps a remaining time in milliseconds and an optional move countdown for each colour, both set
 * up from the same time control. After construction only record_move changes them: it charges the
 * mover, adds the increment and opens the next period, while go_arguments and state just read. The
 * two text functions work from the spec alone.
 */
#include "core/match/match_clock.h"

#include <algorithm>
#include <cmath>

#include "core/match/match_settings.h"

namespace kx {

namespace {

std::optional<int> _period_moves(int moves) { return moves > 0 ? std::optional<int>(moves) : std::nullopt; }

// Half-way values go to the even neighbour, as the clock's own milliseconds do.
std::int64_t _seconds(double minutes) { return static_cast<std::int64_t>(std::nearbyint(minutes * 60)); }

}  // namespace

MatchClock::MatchClock(const TimeControlSpec& spec)
    : spec_(spec),
      increment_ms_(increment_ms(spec)),
      remaining_ms_{first_period_ms(spec), first_period_ms(spec)},
      to_go_{_period_moves(spec.moves), _period_moves(spec.moves)} {}

SearchClock MatchClock::go_arguments(chess::Color side) const {
    SearchClock clock;
    clock.wtime = static_cast<double>(std::max<std::int64_t>(remaining_ms_[chess::WHITE], 0));
    clock.btime = static_cast<double>(std::max<std::int64_t>(remaining_ms_[chess::BLACK], 0));
    if (increment_ms_ > 0) {
        clock.winc = static_cast<double>(increment_ms_);
        clock.binc = static_cast<double>(increment_ms_);
    }
    if (to_go_[side]) clock.movestogo = *to_go_[side];
    return clock;
}

bool MatchClock::record_move(chess::Color side, std::int64_t elapsed_ms) {
    std::int64_t& remaining = remaining_ms_[side];
    remaining -= elapsed_ms;
    // Tested before the increment is added, so a coming increment cannot save the side: with 1000
    // ms left and 2000 ms increment, using 1200 ms oversteps, while using 1000 ms leaves 0 and
    // then 2000.
    if (remaining < 0) {
        remaining = 0;
        return true;
    }
    remaining += increment_ms_;
    std::optional<int>& to_go = to_go_[side];
    // With 40 moves and then 20 extra, the 40th move adds the extra period and sets the count to
    // 20, and so on every 20 moves. Without extra moves the count is cleared and no further period
    // is added.
    if (to_go && --*to_go == 0) {
        remaining += extra_period_ms(spec_);
        to_go = _period_moves(spec_.extra_moves);
    }
    return false;
}

MatchClockState MatchClock::state() const {
    return {remaining_ms_[chess::WHITE], remaining_ms_[chess::BLACK], to_go_[chess::WHITE], to_go_[chess::BLACK]};
}

std::string MatchClock::describe(const TimeControlSpec& spec) {
    if (spec.moves <= 0) return "GAME / " + shortest_number(spec.minutes) + " MIN";
    std::string text = std::to_string(spec.moves) + " MOVES / " + shortest_number(spec.minutes) + " MIN";
    if (spec.extra_minutes > 0) {
        text += " + ";
        if (spec.extra_moves > 0) text += std::to_string(spec.extra_moves) + " MOVES / ";
        text += shortest_number(spec.extra_minutes) + " MIN";
    }
    return text;
}

std::string MatchClock::pgn_time_control(const TimeControlSpec& spec) {
    std::string text = std::to_string(_seconds(spec.minutes));
    if (spec.moves > 0) {
        text = std::to_string(spec.moves) + "/" + text;
        // Judged after rounding to whole seconds, so an extra period of 0.3 seconds becomes 0 and
        // is left out.
        if (const std::int64_t extra = _seconds(spec.extra_minutes); extra > 0) {
            text += ":";
            if (spec.extra_moves > 0) text += std::to_string(spec.extra_moves) + "/";
            text += std::to_string(extra);
        }
    }
    if (spec.increment_s > 0) text += "+" + shortest_number(spec.increment_s);
    return text;
}

}  // namespace kx
