#pragma once
// The splash board's clock: which game of the list is replayed, how far, and where the moving piece
// is between its squares. A piece slides over FRAMES_PER_MOVE frames on an eased curve, rests for
// PAUSE_FRAMES, and the final position holds for HOLD_FRAMES_AT_END before the next game of the list
// starts from the initial position; the list cycles for ever. A move the position does not allow ends
// its game early (straight to the hold). The drawing lives in render/splash_board.
//
// Plain value state; one thread at a time.

#include <string>
#include <string_view>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/move.h"

namespace kx {

inline constexpr int FRAMES_PER_MOVE = 5;
inline constexpr int PAUSE_FRAMES = 2;
inline constexpr int HOLD_FRAMES_AT_END = 30;
// How high a sliding piece is lifted at mid-slide, as a share of the square.
inline constexpr double SPLASH_LIFT = 0.12;

enum class SplashPhase { move, pause, hold };

// A piece on its way: the king and rook of a castling move slide together.
struct SlidingPiece {
    chess::Piece piece;
    chess::Square from;
    chess::Square to;
};

// Eased share of the slide after `frame` of FRAMES_PER_MOVE frames: slow off, slow in.
[[nodiscard]] double slide_progress(int frame);
// Lift of a piece at progress `t`, as a share of the square (0 at both ends).
[[nodiscard]] double slide_lift(double t);
// Frames one game of `plies` moves takes from its first frame to the next game's.
[[nodiscard]] constexpr int frames_for_game(int plies) {
    return FRAMES_PER_MOVE * plies + PAUSE_FRAMES * (plies - 1) + HOLD_FRAMES_AT_END;
}

class SplashTimeline {
public:
    // The three famous games, or `moves` alone when given.
    SplashTimeline();
    explicit SplashTimeline(const std::vector<std::string>& moves);

    // One frame on.
    void advance();
    // The next game of the list (cycling) from the initial position.
    void reset();

    [[nodiscard]] SplashPhase phase() const { return phase_; }
    [[nodiscard]] int game_index() const { return game_; }
    [[nodiscard]] int ply() const { return ply_; }
    [[nodiscard]] int frame() const { return frame_; }
    [[nodiscard]] const chess::Board& board() const { return board_; }
    // The move being played; no move in the final hold.
    [[nodiscard]] chess::Move move() const { return move_; }
    // What is sliding now (empty outside "move") and how far, 0 to 1.
    [[nodiscard]] std::vector<SlidingPiece> sliding_pieces() const;
    [[nodiscard]] double progress() const;

private:
    void _start_game();
    void _read_move();

    std::vector<std::vector<std::string>> games_;
    int game_ = 0;
    chess::Board board_;
    int ply_ = 0;
    int frame_ = 0;
    SplashPhase phase_ = SplashPhase::move;
    chess::Move move_;
};

}  // namespace kx
