#include "engines/quellon/move_ordering.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx::quellon {

using namespace chess;

int captured_value(const Board& board, Move m) {
    if (m.kind() == MoveKind::EN_PASSANT) return PIECE_VALUE[PAWN];
    if (m.kind() == MoveKind::CASTLING) return 0;
    const Piece victim = board.piece_on(m.to());
    return victim == NO_PIECE ? 0 : PIECE_VALUE[type_of(victim)];
}

CheckTest::CheckTest(const Board& board)
    : board_(board), tables_(detail::attack_tables()), king_(board.king_square(~board.side_to_move())) {
    const Color us = board.side_to_move();
    const Bitboard occupied = board.occupied();
    checks_from_[PAWN] = tables_.pawn_attacks(~us, king_);
    checks_from_[KNIGHT] = tables_.knight_attacks(king_);
    checks_from_[BISHOP] = tables_.bishop_attacks(king_, occupied);
    checks_from_[ROOK] = tables_.rook_attacks(king_, occupied);
    checks_from_[QUEEN] = checks_from_[BISHOP] | checks_from_[ROOK];
    checks_from_[KING] = 0;
    uncovering_ = 0;
    const Bitboard queens = board.pieces(us, QUEEN);
    Bitboard snipers = (tables_.rook_attacks(king_, 0) & (board.pieces(us, ROOK) | queens)) |
                       (tables_.bishop_attacks(king_, 0) & (board.pieces(us, BISHOP) | queens));
    while (snipers) {
        const Bitboard between = tables_.between_bb(king_, pop_lsb(snipers)) & occupied;
        if (between && !more_than_one(between)) uncovering_ |= between & board.pieces(us);
    }
}

bool CheckTest::gives_check_when_made(Move m) const {
    const Color us = board_.side_to_move();
    const Square from = m.from(), to = m.to();
    const PieceType moved = m.kind() == MoveKind::PROMOTION ? m.promotion_type() : type_of(board_.piece_on(from));
    Bitboard occupied = (board_.occupied() ^ square_bb(from)) | square_bb(to);
    Bitboard rooks = board_.pieces(us, ROOK);
    if (m.kind() == MoveKind::EN_PASSANT) occupied ^= square_bb(Square(to ^ 8));
    if (m.kind() == MoveKind::CASTLING) {
        const CastlingRookMove rook = castling_rook(to);
        const Bitboard rook_move = square_bb(rook.from) | square_bb(rook.to);
        occupied ^= rook_move;
        rooks ^= rook_move;
    }
    // Our pieces of a type as they would stand.
    const auto ours = [&](PieceType t, Bitboard before) {
        return (before & ~square_bb(from)) | (t == moved ? square_bb(to) : 0);
    };
    const Bitboard queens = ours(QUEEN, board_.pieces(us, QUEEN));
    return (tables_.pawn_attacks(~us, king_) & ours(PAWN, board_.pieces(us, PAWN))) ||
           (tables_.knight_attacks(king_) & ours(KNIGHT, board_.pieces(us, KNIGHT))) ||
           (tables_.bishop_attacks(king_, occupied) & (ours(BISHOP, board_.pieces(us, BISHOP)) | queens)) ||
           (tables_.rook_attacks(king_, occupied) & (ours(ROOK, rooks) | queens));
}

bool see_at_least(const Board& board, Move m, int threshold) {
    if (m.kind() == MoveKind::CASTLING) return threshold <= 0;
    const Square from = m.from(), to = m.to();
    // `swap` is what the side to move must still win back; `winner` flips with every capture.
    int swap = captured_value(board, m) - threshold;
    if (m.kind() == MoveKind::PROMOTION) swap += PIECE_VALUE[m.promotion_type()] - PIECE_VALUE[PAWN];
    if (swap < 0) return false;
    const int on_square =
        m.kind() == MoveKind::PROMOTION ? PIECE_VALUE[m.promotion_type()] : PIECE_VALUE[type_of(board.piece_on(from))];
    swap = on_square - swap;
    if (swap <= 0) return true;

    Bitboard occupied = board.occupied() ^ square_bb(from);
    if (m.kind() == MoveKind::EN_PASSANT) occupied ^= square_bb(Square(to ^ 8));
    Bitboard attackers = board.attackers_to(to, occupied);
    const Bitboard diagonal = board.pieces(BISHOP) | board.pieces(QUEEN);
    const Bitboard straight = board.pieces(ROOK) | board.pieces(QUEEN);
    Color side = board.side_to_move();
    bool winner = true;
    for (;;) {
        side = ~side;
        attackers &= occupied;
        const Bitboard mine = attackers & board.pieces(side);
        if (!mine) break;
        winner = !winner;
        PieceType next = PAWN;
        while (!(mine & board.pieces(next))) next = PieceType(next + 1);
        if (next == KING) return (attackers & board.pieces(~side)) ? !winner : winner;
        swap = PIECE_VALUE[next] - swap;
        if (swap < int(winner)) break;
        occupied ^= square_bb(lsb(mine & board.pieces(next)));
        if (next == PAWN || next == BISHOP || next == QUEEN) attackers |= bishop_attacks(to, occupied) & diagonal;
        if (next == ROOK || next == QUEEN) attackers |= rook_attacks(to, occupied) & straight;
    }
    return winner;
}

History::History() : continuation_(std::size_t(CONTINUATION_KEYS) * CONTINUATION_KEYS, 0) {}

void History::clear() {
    for (auto& side : butterfly_)
        for (auto& row : side) row.fill(0);
    std::fill(continuation_.begin(), continuation_.end(), std::int16_t(0));
    for (auto& k : killers_) k = {};
    for (auto& row : counter_) row.fill(Move());
}

void History::update(int& entry, int bonus) { entry += bonus - entry * std::abs(bonus) / MAX_HISTORY; }

// The same gravity keeps an entry within MAX_HISTORY, which 16 bits hold.
void History::update(std::int16_t& entry, int bonus) {
    entry = std::int16_t(entry + bonus - entry * std::abs(bonus) / MAX_HISTORY);
}

void History::reward(const Board& board, Move best, const Move* tried, int tried_count, int depth, int ply,
                     Continuation before) {
    const Color side = board.side_to_move();
    const int bonus = std::min(depth * depth, 400);
    const auto reward_move = [&](Move m, int amount) {
        update(butterfly_[side][m.from()][m.to()], amount);
        const ContinuationKey key = continuation_key(board, m);
        for (const ContinuationKey previous : {before.one_back, before.two_back})
            if (previous != NO_CONTINUATION) update(continuation_row(previous)[key], amount);
    };
    reward_move(best, bonus);
    for (int i = 0; i < tried_count; ++i)
        if (tried[i] != best) reward_move(tried[i], -bonus);
    if (killers_[ply][0] != best) {
        killers_[ply][1] = killers_[ply][0];
        killers_[ply][0] = best;
    }
    if (const Move last = board.last_move(); !last.is_none()) {
        const Square to = last.to();
        counter_[board.piece_on(to)][to] = best;
    }
}

Move History::counter_move(const Board& board) const {
    const Move last = board.last_move();
    if (last.is_none()) return Move();
    const Square to = last.to();
    return counter_[board.piece_on(to)][to];
}

namespace {

// Most valuable victim first, least valuable attacker first among equal victims.
int capture_order(const Board& board, Move m) {
    const int attacker = m.kind() == MoveKind::PROMOTION ? PAWN : type_of(board.piece_on(m.from()));
    int score = captured_value(board, m) * 8 - attacker;
    if (m.promotion_type() == QUEEN) score += PIECE_VALUE[QUEEN] * 8;
    return score;
}

// The first of the highest scores in [from, to). Precondition: from < to, and the scores beyond `to`
// are padded with INT_MIN up to the next group of four.
int first_highest(const int* scores, int from, int to) {
#if defined(__SSE2__)
    // By four at a time: the highest score first, then the first place that holds it.
    const auto group = [scores](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(scores + i)); };
    const auto max = [](__m128i a, __m128i b) {
        const __m128i greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
    };
    __m128i highest = group(from);
    for (int i = from + 4; i < to; i += 4) highest = max(highest, group(i));
    highest = max(highest, _mm_shuffle_epi32(highest, _MM_SHUFFLE(1, 0, 3, 2)));
    highest = max(highest, _mm_shuffle_epi32(highest, _MM_SHUFFLE(2, 3, 0, 1)));
    for (int i = from;; i += 4) {
        const int found = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(group(i), highest)));
        if (found) return i + std::countr_zero(unsigned(found));
    }
#else
    int best = from;
    for (int i = from + 1; i < to; ++i)
        if (scores[i] > scores[best]) best = i;
    return best;
#endif
}

}  // namespace

void MovePicker::pad() { std::fill_n(scores_.begin() + count_, SCORE_PADDING, INT_MIN); }

void MovePicker::add(Move m, int score, bool tactical) {
    moves_[count_] = m.raw();
    scores_[count_] = score;
    tactical_[count_] = tactical;
    ++count_;
}

MovePicker::MovePicker(const Board& board, const MoveList& moves, Move table_move, const History& history, int ply,
                       Continuation before) {
    const Move killer0 = history.killer(ply, 0), killer1 = history.killer(ply, 1);
    const Move counter = history.counter_move(board);
    const History::QuietScores quiet_score = history.quiet_scores(board.side_to_move(), before);
    for (const Move m : moves) {
        const bool tactical = is_tactical(board, m);
        int score;
        if (m == table_move)
            score = TABLE_MOVE;
        else if (tactical)
            score = (see_at_least(board, m, 0) ? GOOD_CAPTURE : BAD_CAPTURE) + capture_order(board, m);
        else if (m.kind() == MoveKind::PROMOTION)
            score = BAD_CAPTURE - PIECE_VALUE[QUEEN] * 16;  // under-promotions: rarely worth a look
        else if (m == killer0)
            score = KILLER + 2;
        else if (m == killer1)
            score = KILLER + 1;
        else if (m == counter)
            score = KILLER;
        else
            score = quiet_score(board, m);
        add(m, score, tactical);
    }
    pad();
}

MovePicker::MovePicker(const Board& board, const MoveList& moves) {
    const bool evasions = board.in_check();
    for (const Move m : moves) {
        const bool tactical = is_tactical(board, m);
        if (!tactical && !evasions) continue;
        add(m, tactical ? GOOD_CAPTURE + capture_order(board, m) : 0, tactical);
    }
    pad();
}

Move MovePicker::next() {
    if (next_ >= count_) return Move();
    const int best = first_highest(scores_.data(), next_, count_);
    std::swap(moves_[best], moves_[next_]);
    std::swap(scores_[best], scores_[next_]);
    std::swap(tactical_[best], tactical_[next_]);
    last_score_ = scores_[next_];
    last_tactical_ = tactical_[next_];
    return Move::from_raw(moves_[next_++]);
}

}  // namespace kx::quellon
