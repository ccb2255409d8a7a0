#include "core/shell/splash_timeline.h"

#include <cmath>
#include <numbers>

#include "core/chess/san.h"
#include "core/shell/splash_games.h"

namespace kx {

double slide_progress(int frame) { return 0.5 - 0.5 * std::cos(std::numbers::pi * frame / FRAMES_PER_MOVE); }

double slide_lift(double t) { return std::sin(std::numbers::pi * t) * SPLASH_LIFT; }

SplashTimeline::SplashTimeline() {
    for (const SplashMoves& game : splash_games()) games_.emplace_back(game.begin(), game.end());
    _start_game();
}

SplashTimeline::SplashTimeline(const std::vector<std::string>& moves) : games_{moves} { _start_game(); }

void SplashTimeline::_start_game() {
    board_ = chess::Board();
    ply_ = 0;
    frame_ = 0;
    phase_ = SplashPhase::move;
    _read_move();
}

void SplashTimeline::_read_move() {
    const std::vector<std::string>& moves = games_[game_];
    move_ = ply_ < static_cast<int>(moves.size()) ? chess::find_san_move(board_, moves[ply_]) : chess::Move();
}

void SplashTimeline::reset() {
    game_ = (game_ + 1) % static_cast<int>(games_.size());
    _start_game();
}

void SplashTimeline::advance() {
    switch (phase_) {
        case SplashPhase::move:
            if (move_.is_none()) {
                phase_ = SplashPhase::hold;
                frame_ = 0;
                return;
            }
            if (++frame_ < FRAMES_PER_MOVE) return;
            board_.make_move(move_);
            ++ply_;
            frame_ = 0;
            _read_move();
            phase_ = move_.is_none() ? SplashPhase::hold : SplashPhase::pause;
            return;
        case SplashPhase::pause:
            if (++frame_ < PAUSE_FRAMES) return;
            frame_ = 0;
            phase_ = SplashPhase::move;
            return;
        case SplashPhase::hold:
            if (++frame_ >= HOLD_FRAMES_AT_END) reset();
            return;
    }
}

double SplashTimeline::progress() const { return phase_ == SplashPhase::move ? slide_progress(frame_) : 0.0; }

std::vector<SlidingPiece> SplashTimeline::sliding_pieces() const {
    if (phase_ != SplashPhase::move || move_.is_none()) return {};
    std::vector<SlidingPiece> pieces{{board_.piece_on(move_.from()), move_.from(), move_.to()}};
    if (move_.kind() == chess::MoveKind::CASTLING) {
        const int rank = chess::rank_of(move_.from());
        const bool king_side = chess::file_of(move_.to()) > chess::file_of(move_.from());
        const chess::Square rook_from = chess::make_square(king_side ? 7 : 0, rank);
        const chess::Square rook_to = chess::make_square(king_side ? 5 : 3, rank);
        pieces.push_back({board_.piece_on(rook_from), rook_from, rook_to});
    }
    return pieces;
}

}  // namespace kx
