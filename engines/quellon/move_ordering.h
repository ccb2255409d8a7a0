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

[[nodiscard]] inline bool is_capture(const chess::Board& board, chess::Move m) {
    return m.kind() == chess::MoveKind::EN_PASSANT ||
           (m.kind() != chess::MoveKind::CASTLING && board.piece_on(m.to()) != chess::NO_PIECE);
}
// Captures and queen promotions: the moves the quiescence search looks at.
[[nodiscard]] inline bool is_tactical(const chess::Board& board, chess::Move m) {
    return is_capture(board, m) || m.promotion_type() == chess::QUEEN;
}
// The value of the captured piece (a pawn for en passant), 0 for a quiet move.
[[nodiscard]] int captured_value(const chess::Board& board, chess::Move m);

// Whether moves would put the other side in check, found without making them, with what all moves
// of the position share looked up once: the squares each piece type checks from, and our pieces
// whose leaving uncovers one of our sliders.
class CheckTest {
public:
    explicit CheckTest(const chess::Board& board);
    // The same as Board::in_check after making `m`. Precondition: `m` is legal on the board.
    [[nodiscard]] bool gives_check(chess::Move m) const {
        if (m.kind() != chess::MoveKind::NORMAL) return gives_check_when_made(m);
        if (gives_direct_check(m)) return true;
        const chess::Square from = m.from();
        return (uncovering_ & chess::square_bb(from)) && !(tables_.line_bb(king_, from) & chess::square_bb(m.to()));
    }
    // Whether the moved piece itself checks from its target square, for a move of kind NORMAL.
    // The squares found before the move hold for it too: a slider that came along the line it now
    // checks on would have been giving check already.
    [[nodiscard]] bool gives_direct_check(chess::Move m) const {
        return (checks_from_[chess::type_of(board_.piece_on(m.from()))] & chess::square_bb(m.to())) != 0;
    }

private:
    // For the moves that move two pieces, empty another square or change the piece: the test on the
    // pieces as they would stand.
    [[nodiscard]] bool gives_check_when_made(chess::Move m) const;

    const chess::Board& board_;
    const chess::detail::AttackTables& tables_;
    chess::Square king_;
    std::array<chess::Bitboard, chess::KING + 1> checks_from_;
    chess::Bitboard uncovering_;
};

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
    // The quiet-move scores of one node: the butterfly score with the continuation scores of the
    // move after the moves `before`, with the tables they read looked up once for all its moves.
    class QuietScores {
    public:
        [[nodiscard]] int operator()(const chess::Board& board, chess::Move m) const {
            const ContinuationKey key = continuation_key(board, m);
            return (*butterfly_)[m.from()][m.to()] + CONTINUATION_WEIGHT * (one_back_[key] + two_back_[key]);
        }

    private:
        friend class History;
        QuietScores(const std::array<std::array<int, 64>, 64>& butterfly, const std::int16_t* one_back,
                    const std::int16_t* two_back)
            : butterfly_(&butterfly), one_back_(one_back), two_back_(two_back) {}

        // How much more a quiet move's record after the last two moves counts than its record anywhere:
        // at 1, 2 and 4 the Grandmaster search of the bench positions took 44.3, 39.8 and 42.5 M nodes.
        static constexpr int CONTINUATION_WEIGHT = 2;
        const std::array<std::array<int, 64>, 64>* butterfly_;
        // A row of zeros for a move that is not there.
        const std::int16_t* one_back_;
        const std::int16_t* two_back_;
    };

    History();
    void clear();
    // A quiet move that caused a cut-off: it is rewarded, the quiet moves tried before it are punished.
    void reward(const chess::Board& board, chess::Move best, const chess::Move* tried, int tried_count, int depth,
                int ply, Continuation before);
    [[nodiscard]] int quiet_score(chess::Color side, chess::Move m) const { return butterfly_[side][m.from()][m.to()]; }
    [[nodiscard]] QuietScores quiet_scores(chess::Color side, Continuation before) const {
        return {butterfly_[side], continuation_row(before.one_back), continuation_row(before.two_back)};
    }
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
    // NO_CONTINUATION reads the zeros of NO_ROW.
    [[nodiscard]] const std::int16_t* continuation_row(ContinuationKey previous) const {
        return previous == NO_CONTINUATION ? NO_ROW.data() : &continuation_[std::size_t(previous) * CONTINUATION_KEYS];
    }

    static constexpr std::array<std::int16_t, CONTINUATION_KEYS> NO_ROW{};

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

    // The scan for the best score reads groups of four, also beyond the last move.
    static constexpr int SCORE_PADDING = 3;

    void add(chess::Move m, int score, bool tactical);
    void pad();

    // Raw, since an array of Move would be zeroed with every picker.
    std::array<std::uint16_t, chess::MoveList::CAPACITY> moves_;
    std::array<int, chess::MoveList::CAPACITY + SCORE_PADDING> scores_;
    std::array<bool, chess::MoveList::CAPACITY> tactical_;
    int count_ = 0;
    int next_ = 0;
    int last_score_ = 0;
    bool last_tactical_ = false;
};

}  // namespace kx::quellon
