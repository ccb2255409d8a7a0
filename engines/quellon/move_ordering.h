#pragma once
// Move ordering: the order in which a node tries its moves decides how much of the tree alpha-beta
// can cut. First the table's move, then winning and even captures by victim and attacker, then the
// killer moves and the reply that refuted the previous move, then quiet moves by their history,
// losing captures last. Also the static exchange evaluation the search prunes by.
// One History per search thread.

#include <array>
#include <cstdint>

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

// What the search learns about quiet moves across a search: killers per ply, a history score per
// side and move, and the reply that refuted each piece's arrival on each square.
class History {
public:
    void clear();
    // A quiet move that caused a cut-off: it is rewarded, the quiet moves tried before it are punished.
    void reward(const chess::Board& board, chess::Move best, const chess::Move* tried, int tried_count, int depth,
                int ply);
    [[nodiscard]] int quiet_score(chess::Color side, chess::Move m) const { return butterfly_[side][m.from()][m.to()]; }
    [[nodiscard]] chess::Move killer(int ply, int slot) const { return killers_[ply][slot]; }
    [[nodiscard]] chess::Move counter_move(const chess::Board& board) const;
    void clear_killers(int ply) { killers_[ply] = {}; }

private:
    static constexpr int MAX_HISTORY = 16384;
    static void update(int& entry, int bonus);

    std::array<std::array<std::array<int, 64>, 64>, 2> butterfly_{};
    std::array<std::array<chess::Move, 2>, MAX_PLY + 2> killers_{};
    std::array<std::array<chess::Move, 64>, chess::PIECE_INDEX_COUNT> counter_{};
};

// The legal moves of a node handed out best first, by selection from scores given once.
class MovePicker {
public:
    // All moves of `moves`, for a full-width node.
    MovePicker(const chess::Board& board, const chess::MoveList& moves, chess::Move table_move, const History& history,
               int ply);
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
