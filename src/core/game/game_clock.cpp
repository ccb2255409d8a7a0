#include "core/game/game_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

constexpr const char* MIDDLE_DOT = "\xC2\xB7";

std::string _moves_text(std::optional<int> moves) { return moves ? std::to_string(*moves) : std::string("-"); }

}  // namespace

TimeSource steady_time_source() {
    return [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

GameClock::GameClock(TimeSource now) : now_(std::move(now)) {}

void GameClock::set_time_control(std::string label, TimeControl spec, bool game_has_moves) {
    label_ = std::move(label);
    spec_ = spec;
    stop();
    match_clock_shown_ = false;
    flag_fallen_ = false;
    move_count_ = 0;
    const int first_period = spec ? spec->moves : 0;
    increment_ms_ = spec ? increment_ms(*spec) : 0;
    per_move_ms_ = spec ? per_move_ms(*spec) : 0;
    const std::optional<int> to_go = first_period > 0 ? std::optional<int>(first_period) : std::nullopt;
    moves_to_go_ = {to_go, to_go};
    if (!spec)
        limit_.reset();
    else
        limit_ = per_move_ms_ > 0 ? per_move_ms_ : first_period_ms(*spec);
    if (limit_)
        remaining_ = std::array<std::int64_t, 2>{*limit_, *limit_};
    else
        remaining_.reset();
    stopwatch_reset(game_has_moves);
}

std::optional<std::int64_t> GameClock::remaining(chess::Color side) const {
    if (!remaining_) return std::nullopt;
    return (*remaining_)[side];
}

bool GameClock::start(bool match_running) {
    if (!spec_ || !remaining_ || match_running) return false;
    if (!started_at_) started_at_ = now_();
    return true;
}

void GameClock::stop() { started_at_.reset(); }

GameClock::Tick GameClock::tick(chess::Color to_move, bool game_over, bool match_running) {
    if (!spec_ || game_over || match_running) return {};
    const auto expired = consume(to_move, match_running);
    return {start(match_running), expired};
}

std::optional<chess::Color> GameClock::consume(chess::Color side, bool match_running) {
    if (!started_at_ || match_running || !remaining_ || flag_fallen_) return std::nullopt;
    const std::int64_t now = now_();
    if (move_count_ == 0) {
        started_at_ = now;
        return std::nullopt;
    }
    std::int64_t& left = (*remaining_)[side];
    left = std::max<std::int64_t>(0, left - std::max<std::int64_t>(0, now - *started_at_));
    started_at_ = now;
    if (left > 0 || per_move_ms_ > 0) return std::nullopt;
    flag_fallen_ = true;
    return side;
}

GameClock::MoveOutcome GameClock::finish_move(chess::Color moving, bool match_running) {
    const std::int64_t now = now_();
    if (move_started_) last_move_ms_[moving] = now - *move_started_;
    move_started_ = now;
    if (!spec_ || !remaining_ || flag_fallen_) return {};
    // A flag that falls during the move ends the game there: no increment on a lost clock.
    if (const auto expired = consume(moving, match_running)) return {expired, false};
    std::int64_t& left = (*remaining_)[moving];
    if (per_move_ms_ > 0) {
        left = *limit_;
    } else {
        left += increment_ms_;
        if (std::optional<int>& to_go = moves_to_go_[moving]; to_go && --*to_go == 0) {
            left += extra_period_ms(*spec_);
            to_go = spec_->extra_moves > 0 ? std::optional<int>(spec_->extra_moves) : std::nullopt;
        }
    }
    started_at_ = now;
    ++move_count_;
    return {std::nullopt, start(match_running)};
}

std::int64_t GameClock::engine_time_budget_ms(chess::Color side) const {
    if (per_move_ms_ > 0) return per_move_ms_;
    if (!remaining_) return UNTIMED_BUDGET_MS;
    const std::int64_t left = (*remaining_)[side];
    const std::optional<int> to_go = moves_to_go_[side];
    const std::int64_t moves =
        to_go ? std::max<std::int64_t>(2, *to_go + 1) : std::max<std::int64_t>(10, 40 - move_count_ / 2);
    const std::int64_t reserve = std::max<std::int64_t>(1000, left / 20);
    const std::int64_t base = left / moves + static_cast<std::int64_t>(static_cast<double>(increment_ms_) * 0.8);
    return std::max<std::int64_t>(100, std::min(std::max<std::int64_t>(100, left - reserve), base));
}

void GameClock::stopwatch_reset(bool game_has_moves) {
    move_started_ = game_has_moves ? std::optional<std::int64_t>(now_()) : std::nullopt;
    last_move_ms_ = {};
}

void GameClock::stopwatch_begin() {
    if (!move_started_) move_started_ = now_();
}

std::array<std::optional<std::int64_t>, 2> GameClock::stopwatch_values(const ClockFaceContext& context) const {
    if (!move_started_ || context.game_over) return last_move_ms_;
    const std::int64_t elapsed = now_() - *move_started_;
    std::array<std::optional<std::int64_t>, 2> values = last_move_ms_;
    values[context.to_move] =
        context.countdown_ms ? std::max<std::int64_t>(0, *context.countdown_ms - elapsed) : elapsed;
    return values;
}

void GameClock::show_match_clock(std::int64_t white_ms, std::int64_t black_ms) {
    match_clock_shown_ = true;
    remaining_ = std::array<std::int64_t, 2>{white_ms, black_ms};
}

bool GameClock::show_game_clock_again() {
    if (!match_clock_shown_) return false;
    match_clock_shown_ = false;
    if (limit_)
        remaining_ = std::array<std::int64_t, 2>{*limit_, *limit_};
    else
        remaining_.reset();
    return true;
}

std::string GameClock::info_text(const std::string& engine_control_text) const {
    if (!spec_) {
        if (match_clock_shown_) return {};
        return std::string("MOVE TIMES  ") + MIDDLE_DOT + "  " + ascii_upper(engine_control_text);
    }
    if (per_move_ms_ > 0) return {};
    std::string text = label_;
    if (moves_to_go_[0] || moves_to_go_[1])
        text += "\nTO GO  W " + _moves_text(moves_to_go_[0]) + "  B " + _moves_text(moves_to_go_[1]);
    return text;
}

ClockFace GameClock::face(const ClockFaceContext& context) const {
    const auto times = !spec_ && !match_clock_shown_ ? stopwatch_values(context)
                                                     : std::array{remaining(chess::WHITE), remaining(chess::BLACK)};
    return {info_text(context.engine_control_text), clock_text(times[0]), clock_text(times[1])};
}

}  // namespace kx
