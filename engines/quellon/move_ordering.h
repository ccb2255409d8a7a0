#pragma once
// Move ordering: the order in which a node tries its moves decides how much of the tree alpha-beta
// can cut. First the table's move, then winning and even captures by victim and attacker, then the
// killer moves and the reply that refuted the previous move, then quiet moves by their history,
// losing captures last. Also the static exchange evaluation the search prunes by.
// One History per search thread.

#include <array>
#include <cstdint>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/movegen.h"
#include "engines/quellon/score.h"

namespace kx::quellon {

[[nodiscard]] bool is_capture(const chess::Board& board, chess::Move m);
// Captures and queen promotions: the moves the quiescence search looks at.
[[nodiscard]] bool is_tactical(const chess::Board& board, chess::Move m);
// The value of the captured piece (a pawn for en passant), 0 for a quiet move.
[[nodiscard]] int captured_value(const chess::Board& board, chess::Move m);

// True when the exchange that `m` starts on its target square gains at least `threshold`
// centipawns for the side to move, both sides capturing with their least valuable piece.
[[nodiscard]] bool see_at_least(const chess::Board& board, chess::Move m, int threshold);

// A move as the continuation history knows it: the piece that moves and its target square.
// NO_CONTINUATION stands for no move (the root, a null move).
using ContinuationKey = int;
inline constexpr ContinuationKey NO_CONTINUATION = -1;
// The moves that led to a node: the last one and the one before it.
struct Continuation {
    ContinuationKey one_back = NO_CONTINUATION;
    ContinuationKey two_back = NO_CONTINUATION;
};
// Precondition: `m` is about to be made on `board`.
[[nodiscard]] inline ContinuationKey continuation_key(const chess::Board& board, chess::Move m) {
    return board.piece_on(m.from()) * 64 + m.to();
}
// The move that led to `board`, whose piece now stands on its target square; NO_CONTINUATION
// when the move stack is empty or ends in a null move.
[[nodiscard]] inline ContinuationKey arrival_key(const chess::Board& board) {
    const chess::Move last = board.last_move();
    return last.is_none() ? NO_CONTINUATION : board.piece_on(last.to()) * 64 + last.to();
}

// What the search learns about quiet moves across a search: killers per ply, a history score per
// side and move, the same per move following each of the last two moves (continuation history),
// and the reply that refuted each piece's arrival on each square.
class History {
public:
    History();
    void clear();
    // A quiet move that caused a cut-off: it is rewarded, the quiet moves tried before it are punished.
    void reward(const chess::Board& board, chess::Move best, const chess::Move* tried, int tried_count, int depth,
                int ply, Continuation before);
    [[nodiscard]] int quiet_score(chess::Color side, chess::Move m) const { return butterfly_[side][m.from()][m.to()]; }
    // The butterfly score with the continuation scores of the move after the moves `before`.
    [[nodiscard]] int quiet_score(const chess::Board& board, chess::Move m, Continuation before) const;
    [[nodiscard]] chess::Move killer(int ply, int slot) const { return killers_[ply][slot]; }
    [[nodiscard]] chess::Move counter_move(const chess::Board& board) const;
    void clear_killers(int ply) { killers_[ply] = {}; }

private:
    static constexpr int MAX_HISTORY = 16384;
    static constexpr int CONTINUATION_KEYS = chess::PIECE_INDEX_COUNT * 64;
    static void update(int& entry, int bonus);
    static void update(std::int16_t& entry, int bonus);
    [[nodiscard]] std::int16_t* continuation_row(ContinuationKey previous) {
        return &continuation_[std::size_t(previous) * CONTINUATION_KEYS];
    }
    [[nodiscard]] const std::int16_t* continuation_row(ContinuationKey previous) const {
        return &continuation_[std::size_t(previous) * CONTINUATION_KEYS];
    }

    std::array<std::array<std::array<int, 64>, 64>, 2> butterfly_{};
    // By the previous move's key, then this move's: 1.6 MB, so on the heap.
    std::vector<std::int16_t> continuation_;
    std::array<std::array<chess::Move, 2>, MAX_PLY + 2> killers_{};
    std::array<std::array<chess::Move, 64>, chess::PIECE_INDEX_COUNT> counter_{};
};

// The legal moves of a node handed out best first, by selection from scores given once.
class MovePicker {
public:
    // All moves of `moves`, for a full-width node reached by the moves `before`.
    MovePicker(const chess::Board& board, const chess::MoveList& moves, chess::Move table_move, const History& history,
               int ply, Continuation before);
    // Only captures and queen promotions (or every evasion when in check), for the quiescence search.
    MovePicker(const chess::Board& board, const chess::MoveList& moves);

    // The next move, or the null move when none is left.
    [[nodiscard]] chess::Move next();
    [[nodiscard]] int size() const { return count_; }
    // Whether the last move handed out was tactical (is_tactical), and a capture known to lose material.
    [[nodiscard]] bool last_was_tactical() const { return last_tactical_; }
    [[nodiscard]] bool last_was_losing_capture() const { return last_score_ < 0 && last_tactical_; }

private:
    static constexpr int TABLE_MOVE = 1 << 30;
    static constexpr int GOOD_CAPTURE = 1 << 28;
    static constexpr int KILLER = 1 << 27;
    static constexpr int BAD_CAPTURE = -(1 << 28);

    void add(chess::Move m, int score, bool tactical);

    std::array<chess::Move, chess::MoveList::CAPACITY> moves_;
    std::array<int, chess::MoveList::CAPACITY> scores_;
    std::array<bool, chess::MoveList::CAPACITY> tactical_;
    int count_ = 0;
    int next_ = 0;
    int last_score_ = 0;
    bool last_tactical_ = false;
};

}  // namespace kx::quellon
