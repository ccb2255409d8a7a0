// The session's part in an engine match: the board shows the match game, the play loop keeps off it.

#include <array>
#include <string_view>
#include <utility>

#include "core/game/game_session.h"

namespace kx {

namespace {

struct ReasonStatus {
    std::string_view reason_start;
    GameStatus status;
};

// The runner's reasons and how the game model names them; a time forfeit starts with the side.
constexpr std::array<ReasonStatus, 9> REASON_STATUSES{{
    {"CHECKMATE", GameStatus::checkmate},
    {"STALEMATE", GameStatus::stalemate},
    {"INSUFFICIENT MATERIAL", GameStatus::insufficient_material},
    {"SEVENTYFIVE MOVES", GameStatus::seventy_five_moves},
    {"FIFTY MOVES", GameStatus::fifty_moves},
    {"FIVEFOLD REPETITION", GameStatus::repetition},
    {"THREEFOLD REPETITION", GameStatus::repetition},
    {"WHITE ", GameStatus::white_time_expired},
    {"BLACK ", GameStatus::black_time_expired},
}};

}  // namespace

void GameSession::begin_match_game(std::map<std::string, std::string> headers) {
    stop_analysis(true);
    _clear_hint();
    _forget_coach();
    _leave_live_game();
    if (clock_.show_game_clock_again()) _emit(SessionEvent::Kind::clock_changed);
    clock_.stopwatch_reset(false);
    game_.reset();
    replay_.reset();
    game_headers_ = std::move(headers);
    if (!mode_before_match_) mode_before_match_ = mode_;
    mode_ = PlayMode::human_vs_human;
    match_running_ = true;
    _board_changed();
}

bool GameSession::play_match_move(const std::string& uci) {
    if (!match_running_) return false;
    const chess::Color moving = game_.board.side_to_move();
    if (!game_.make_engine_move(uci)) return false;
    // Only the stopwatch runs during a match: the runner keeps the match clock.
    (void)clock_.finish_move(moving, true);
    _move_played(game_.last_move->from(), game_.last_move->to());
    _board_changed();
    return true;
}

void GameSession::show_match_clock(std::int64_t white_ms, std::int64_t black_ms) {
    clock_.show_match_clock(white_ms, black_ms);
    _emit(SessionEvent::Kind::clock_changed);
}

void GameSession::end_match_game(const std::string& result, const std::string& reason) {
    if (!match_running_) return;
    match_running_ = false;
    game_headers_["Result"] = result;
    if (clock_.show_game_clock_again()) _emit(SessionEvent::Kind::clock_changed);
    if (result != "*") {
        game_.refresh_status();
        for (const ReasonStatus& entry : REASON_STATUSES)
            if (std::string_view(reason).starts_with(entry.reason_start)) game_.status = entry.status;
        game_.game_over = true;
    }
    _board_changed();
}

void GameSession::leave_match() {
    match_running_ = false;
    if (clock_.show_game_clock_again()) _emit(SessionEvent::Kind::clock_changed);
    if (const auto mode = std::exchange(mode_before_match_, std::nullopt); mode && *mode != mode_) {
        mode_ = *mode;
        _board_changed();
    }
}

}  // namespace kx
