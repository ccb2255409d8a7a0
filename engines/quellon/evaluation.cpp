#include "engines/quellon/evaluation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "core/chess/attacks.h"
#include "core/chess/game_end.h"
#include "engines/quellon/evaluation_parameters.h"

namespace kx::quellon {

using namespace chess;

namespace {

constexpr int PHASE_WEIGHT[6] = {0, 1, 1, 2, 4, 0};
constexpr int FULL_PHASE = 24;
constexpr int FULL_SCALE = 64;
// The safe squares a piece usually reaches: mobility counts around this.
constexpr int MOBILITY_CENTRE[6] = {0, 4, 6, 6, 13, 0};
constexpr int KING_DANGER_CAP = 500;
constexpr int MINOR_PIECE_ADVANTAGE = 350;
// A passed pawn that the lone enemy king cannot catch.
constexpr int UNSTOPPABLE_PASSER = 400;

// A piece's worth where endings weigh the material of the two sides (scaling, mop-up): its
// middlegame value, but for the rook, which gains most as the board empties, the mean of both phases.
constexpr int ending_weight(const EvaluationWeights& w, int type) {
    return type == ROOK ? (w.material[type].mg + w.material[type].eg) / 2 : w.material[type].mg;
}
static_assert(ending_weight(EVALUATION_PARAMETERS, KNIGHT) <= MINOR_PIECE_ADVANTAGE &&
                  ending_weight(EVALUATION_PARAMETERS, BISHOP) <= MINOR_PIECE_ADVANTAGE &&
                  MINOR_PIECE_ADVANTAGE < ending_weight(EVALUATION_PARAMETERS, ROOK),
              "a minor piece more is within the advantage, a rook more beyond it");

Bitboard forward_ranks(Color c, Square s) {
    const int r = rank_of(s);
    return c == WHITE ? (r == 7 ? 0 : ~Bitboard(0) << (8 * (r + 1))) : (r == 0 ? 0 : ~Bitboard(0) >> (8 * (8 - r)));
}
Bitboard adjacent_files(int file) {
    return (file > 0 ? file_bb(file - 1) : 0) | (file < 7 ? file_bb(file + 1) : 0);
}
Bitboard pawn_attack_span(Color c, Bitboard pawns) {
    return c == WHITE ? shift<NORTH_EAST>(pawns) | shift<NORTH_WEST>(pawns)
                      : shift<SOUTH_EAST>(pawns) | shift<SOUTH_WEST>(pawns);
}
int distance(Square a, Square b) { return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b))); }
int centre_distance(Square s) {
    return std::max(3 - std::min(file_of(s), 7 - file_of(s)), 3 - std::min(rank_of(s), 7 - rank_of(s)));
}

// A type at a time, with its weights found when compiling.
template <PieceType T>
Pair count_placement_of(const Board& board, const EvaluationWeights& w, Color c, int& phase) {
    Bitboard bb = board.pieces(c, T);
    const int count = popcount(bb);
    phase += PHASE_WEIGHT[T] * count;
    Pair p = w.material[T] * count;
    while (bb) {
        const int s = placement_square(c, pop_lsb(bb));
        p += Pair{w.placement_mg[T][s], w.placement_eg[T][s]};
    }
    return p;
}

Placement count_placement(const Board& board, const EvaluationWeights& w) {
    Placement p;
    for (const Color c : {WHITE, BLACK})
        p.side[c] = count_placement_of<PAWN>(board, w, c, p.phase) + count_placement_of<KNIGHT>(board, w, c, p.phase) +
                    count_placement_of<BISHOP>(board, w, c, p.phase) + count_placement_of<ROOK>(board, w, c, p.phase) +
                    count_placement_of<QUEEN>(board, w, c, p.phase) + count_placement_of<KING>(board, w, c, p.phase);
    return p;
}

class Evaluator {
public:
    Evaluator(const Board& board, const EvaluationWeights& weights, PawnCache* pawn_cache, const Placement& placement)
        : b_(board), w_(weights), a_(detail::attack_tables()), pawn_cache_(pawn_cache), placement_(placement) {
        for (const Color c : {WHITE, BLACK}) {
            pawn_attacks_[c] = pawn_attack_span(c, b_.pieces(c, PAWN));
            // The king's square, its neighbours, and the squares in front of those.
            const Bitboard around = a_.king_attacks(b_.king_square(c)) | square_bb(b_.king_square(c));
            king_zone_[c] = around | (c == WHITE ? shift<NORTH>(around) : shift<SOUTH>(around));
            attacked_by_[c][PAWN] = pawn_attacks_[c];
            attacked_by_[c][KING] = a_.king_attacks(b_.king_square(c));
            attacked_[c] = pawn_attacks_[c] | attacked_by_[c][KING];
        }
    }

    int run() {
        Pair side[2];
        PawnCache::Entry& structure = pawn_structure();
        for (const Color c : {WHITE, BLACK}) {
            side[c] = placement_.side[c] + structure.structure[c] + passed_pawns(c, structure.passed[c]) + pieces(c);
            if (popcount(b_.pieces(c, BISHOP)) >= 2) side[c] += w_.bishop_pair;
        }
        // Both sides' attacks are known from here on.
        for (const Color c : {WHITE, BLACK}) side[c] += king_safety(c, structure) + threats(c);
        Pair total = side[WHITE] - side[BLACK];
        total += b_.side_to_move() == WHITE ? w_.tempo : w_.tempo * -1;
        const int phase = std::min(placement_.phase, FULL_PHASE);
        int eg = total.eg;
        // An ending known to be drawish is not one to drive the king into a corner in.
        const int scale = endgame_scale(eg > 0 ? WHITE : BLACK);
        eg = eg * scale / FULL_SCALE + (scale == FULL_SCALE ? mop_up() : 0);
        const int blended = (total.mg * phase + eg * (FULL_PHASE - phase)) / FULL_PHASE;
        return b_.side_to_move() == WHITE ? blended : -blended;
    }

private:
    PawnCache::Entry& pawn_structure() {
        const Bitboard white = b_.pieces(WHITE, PAWN), black = b_.pieces(BLACK, PAWN);
        PawnCache::Entry& entry = pawn_cache_ ? pawn_cache_->slot(white, black) : own_structure_;
        if (pawn_cache_ && entry.white == white && entry.black == black) return entry;
        entry.white = white;
        entry.black = black;
        for (const Color c : {WHITE, BLACK}) {
            entry.structure[c] = pawns(c, entry.passed[c]);
            entry.shelter_king[c] = NO_SQUARE;
        }
        return entry;
    }

    // The terms of the pawns alone; `passed` receives the passed pawns.
    Pair pawns(Color c, Bitboard& passed) const {
        const Color them = ~c;
        const Bitboard ours = b_.pieces(c, PAWN), theirs = b_.pieces(them, PAWN);
        Pair p;
        passed = 0;
        Bitboard bb = ours;
        while (bb) {
            const Square s = pop_lsb(bb);
            const int file = file_of(s), rank = relative_rank(c, s);
            const Bitboard ahead = forward_ranks(c, s);
            const Bitboard neighbours = adjacent_files(file);
            if (ours & file_bb(file) & ahead) p += w_.doubled_pawn;
            const bool supported = (a_.pawn_attacks(them, s) & ours) != 0;
            const bool phalanx = (neighbours & rank_bb(rank_of(s)) & ours) != 0;
            if (!(ours & neighbours))
                p += w_.isolated_pawn;
            else if (supported || phalanx)
                p += w_.connected_pawn_by_rank[rank];
            else if (!(ours & neighbours & ~ahead) && (pawn_attacks_[them] & square_bb(stop_square(c, s))))
                p += w_.backward_pawn;
            if (!(theirs & (file_bb(file) | neighbours) & ahead)) passed |= square_bb(s);
        }
        return p;
    }

    Pair passed_pawns(Color c, Bitboard passed) const {
        Pair p;
        while (passed) {
            const Square s = pop_lsb(passed);
            p += passed_pawn(c, s, relative_rank(c, s));
        }
        return p;
    }

    // Precondition: `s` holds a pawn of `c`, which never stands on its last rank.
    static Square stop_square(Color c, Square s) { return Square(c == WHITE ? s + 8 : s - 8); }

    Pair passed_pawn(Color c, Square s, int rank) const {
        Pair bonus = w_.passed_pawn_by_rank[rank];
        const Square stop = stop_square(c, s);
        const int weight = std::max(0, rank - 2);
        bonus.eg += weight * w_.passed_king_distance *
                    (std::min(distance(stop, b_.king_square(~c)), 5) * 2 - std::min(distance(stop, b_.king_square(c)), 5));
        if (b_.piece_on(stop) != NO_PIECE) {
            bonus.mg /= 2;
            bonus.eg /= 2;
        } else if (non_pawn_count(~c) == 0) {
            // Nothing but the king can stop it: the rule of the square.
            const Square promotion = make_square(file_of(s), c == WHITE ? 7 : 0);
            const int to_go = 7 - rank;
            const int tempo = b_.side_to_move() == c ? 0 : 1;
            if (distance(b_.king_square(~c), promotion) - tempo > to_go) bonus.eg += UNSTOPPABLE_PASSER;
        }
        return bonus;
    }

    int non_pawn_count(Color c) const { return popcount(b_.pieces(c) & ~b_.pieces(PAWN) & ~b_.pieces(KING)); }

    // What the terms of every piece type of a side read.
    struct PieceSurroundings {
        Bitboard occupied;
        Bitboard safe;  // for mobility
        Bitboard our_pawns;
        Bitboard their_pawns;
    };

    Pair pieces(Color c) {
        const Color them = ~c;
        const PieceSurroundings around{b_.occupied(), ~b_.pieces(c) & ~pawn_attacks_[them], b_.pieces(c, PAWN),
                                       b_.pieces(them, PAWN)};
        return pieces_of<KNIGHT>(c, around) + pieces_of<BISHOP>(c, around) + pieces_of<ROOK>(c, around) +
               pieces_of<QUEEN>(c, around);
    }

    // One type at a time, so that each type's terms are chosen when compiling.
    template <PieceType T>
    Pair pieces_of(Color c, const PieceSurroundings& around) {
        const Color them = ~c;
        const Bitboard occupied = around.occupied, safe = around.safe;
        const Bitboard their_pawns = around.their_pawns, our_pawns = around.our_pawns;
        Pair p;
        Bitboard attacked = 0;
        Bitboard bb = b_.pieces(c, T);
        while (bb) {
            const Square s = pop_lsb(bb);
            const Bitboard attacks = a_.piece_attacks(T, s, occupied);
            attacked |= attacks;
            p += w_.mobility[T] * (popcount(attacks & safe) - MOBILITY_CENTRE[T]);
            if (attacks & king_zone_[them]) {
                ++king_attackers_[them];
                king_attack_units_[them] += w_.king_attack_weight[T] * popcount(attacks & king_zone_[them]);
            }
            if constexpr (T == BISHOP) {
                const Bitboard colour = (LIGHT_SQUARES & square_bb(s)) ? LIGHT_SQUARES : ~LIGHT_SQUARES;
                p += w_.bishop_pawns_on_colour * popcount(our_pawns & colour);
            }
            if constexpr (T == KNIGHT || T == BISHOP) {
                const Bitboard in_front = c == WHITE ? shift<NORTH>(square_bb(s)) : shift<SOUTH>(square_bb(s));
                if (our_pawns & in_front) p += w_.minor_behind_pawn;
                // A post in the enemy half, guarded by a pawn, from which no pawn can drive it.
                const int rank = relative_rank(c, s);
                if (rank >= 3 && rank <= 5 && (pawn_attacks_[c] & square_bb(s)) &&
                    !(their_pawns & adjacent_files(file_of(s)) & forward_ranks(c, s)))
                    p += T == KNIGHT ? w_.knight_outpost : w_.bishop_outpost;
            } else if (relative_rank(c, s) == 6 &&
                       ((their_pawns & rank_bb(c == WHITE ? 6 : 1)) || relative_rank(c, b_.king_square(them)) == 7)) {
                p += w_.on_seventh_rank;
            }
            if constexpr (T == ROOK) {
                if (!(our_pawns & file_bb(file_of(s))))
                    p += (their_pawns & file_bb(file_of(s))) ? w_.rook_half_open_file : w_.rook_open_file;
            }
        }
        attacked_by_[c][T] = attacked;
        attacked_[c] |= attacked;
        return p;
    }

    // The pawns in front of a king on `king`, and the enemy pawns marching on it: a penalty.
    int pawn_shelter(Color c, Square king) const {
        const Color them = ~c;
        const Bitboard ahead = forward_ranks(c, king);
        int penalty = 0;
        for (int file = std::max(0, file_of(king) - 1); file <= std::min(7, file_of(king) + 1); ++file) {
            const Bitboard shield = b_.pieces(c, PAWN) & file_bb(file) & ahead;
            if (!shield) {
                penalty += w_.shield_missing;
                if (!(b_.pieces(them, PAWN) & file_bb(file))) penalty += w_.open_file_at_king;
                continue;
            }
            const Square nearest = c == WHITE ? lsb(shield) : Square(63 - std::countl_zero(shield));
            const int steps = std::abs(rank_of(nearest) - rank_of(king));
            if (steps > 1) penalty += w_.shield_advanced * std::min(steps - 1, 2);
        }
        // Enemy pawns marching on the king's files open lines against it.
        if (relative_rank(c, king) <= 1) {
            for (int file = std::max(0, file_of(king) - 1); file <= std::min(7, file_of(king) + 1); ++file) {
                const Bitboard storm = b_.pieces(them, PAWN) & file_bb(file) & ahead;
                if (!storm) continue;
                const Square front = c == WHITE ? lsb(storm) : Square(63 - std::countl_zero(storm));
                const int distance_to_king = std::abs(rank_of(front) - rank_of(king));
                if (distance_to_king <= 4) penalty += w_.pawn_storm[distance_to_king];
            }
        }
        return penalty;
    }

    // The pawns in front of the king, and the pieces bearing on the squares around it.
    Pair king_safety(Color c, PawnCache::Entry& pawns) const {
        const Color them = ~c;
        const Square king = b_.king_square(c);
        // Kings move seldom: the shelter is kept with the pawns for the square it was found for.
        if (pawns.shelter_king[c] != king) {
            pawns.shelter_king[c] = king;
            pawns.shelter[c] = pawn_shelter(c, king);
        }
        int penalty = pawns.shelter[c];
        // Checks the other side can give on squares we do not guard.
        const Bitboard occupied = b_.occupied();
        const Bitboard safe = ~attacked_[c] & ~b_.pieces(them);
        const Bitboard diagonal = a_.bishop_attacks(king, occupied), straight = a_.rook_attacks(king, occupied);
        int units = king_attack_units_[c];
        units += w_.safe_check_weight[KNIGHT] * popcount(a_.knight_attacks(king) & attacked_by_[them][KNIGHT] & safe);
        units += w_.safe_check_weight[BISHOP] * popcount(diagonal & attacked_by_[them][BISHOP] & safe);
        units += w_.safe_check_weight[ROOK] * popcount(straight & attacked_by_[them][ROOK] & safe);
        units += w_.safe_check_weight[QUEEN] * popcount((diagonal | straight) & attacked_by_[them][QUEEN] & safe);
        if (b_.pieces(them, QUEEN) && (king_attackers_[c] >= 2 || units > king_attack_units_[c]))
            penalty += std::min(KING_DANGER_CAP, units * units / 4);
        return {-penalty, 0};
    }

    // Pieces of the other side that ours attack: by a pawn, by a lesser piece, or left unguarded.
    Pair threats(Color c) const {
        const Color them = ~c;
        const Bitboard their_pieces = b_.pieces(them) & ~b_.pieces(them, PAWN) & ~b_.pieces(them, KING);
        const Bitboard majors = b_.pieces(them, ROOK) | b_.pieces(them, QUEEN);
        Pair p;
        p += w_.threat_by_pawn * popcount(their_pieces & attacked_by_[c][PAWN]);
        p += w_.threat_by_minor * popcount(majors & (attacked_by_[c][KNIGHT] | attacked_by_[c][BISHOP]));
        p += w_.threat_by_rook * popcount(b_.pieces(them, QUEEN) & attacked_by_[c][ROOK]);
        p += w_.hanging * popcount(their_pieces & attacked_[c] & ~attacked_[them]);
        p += w_.hanging_pawn * popcount(b_.pieces(them, PAWN) & attacked_[c] & ~attacked_[them]);
        // Pushes to empty squares that no enemy pawn attacks and that we hold at least as well.
        const Bitboard empty = ~b_.occupied();
        const Bitboard ours = b_.pieces(c, PAWN);
        Bitboard pushes = (c == WHITE ? shift<NORTH>(ours) : shift<SOUTH>(ours)) & empty;
        pushes |= (c == WHITE ? shift<NORTH>(pushes & rank_bb(2)) : shift<SOUTH>(pushes & rank_bb(5))) & empty;
        pushes &= ~attacked_by_[them][PAWN] & (attacked_[c] | ~attacked_[them]);
        p += w_.pawn_push_threat * popcount(pawn_attack_span(c, pushes) & their_pieces);
        return p;
    }

    // Out of FULL_SCALE: how much of the stronger side's endgame advantage counts.
    int endgame_scale(Color strong) const {
        const Color weak = ~strong;
        if (b_.pieces(strong, PAWN)) {
            if (is_wrong_bishop_draw(strong)) return 0;
            if (non_pawn_count(strong) == 1 && non_pawn_count(weak) == 1 &&
                popcount(b_.pieces(BISHOP)) == 2 && popcount(b_.pieces(strong, BISHOP)) == 1 &&
                bool(b_.pieces(strong, BISHOP) & LIGHT_SQUARES) != bool(b_.pieces(weak, BISHOP) & LIGHT_SQUARES))
                return FULL_SCALE / 2;
            return FULL_SCALE;
        }
        // Without pawns, a minor piece more is not enough to win, nor are two knights.
        const int advantage = non_pawn_material(strong) - non_pawn_material(weak);
        if (advantage <= MINOR_PIECE_ADVANTAGE) return b_.pieces(weak, PAWN) ? 4 : 2;
        if (b_.pieces(strong) == (b_.pieces(strong, KNIGHT) | b_.pieces(strong, KING)) &&
            popcount(b_.pieces(strong, KNIGHT)) <= 2)
            return 4;
        return FULL_SCALE;
    }

    // Only rook's pawns on one file and bishops that cannot cover their promotion square, with the
    // other king in that corner and no piece of its own: it cannot be driven out, a draw.
    bool is_wrong_bishop_draw(Color strong) const {
        const Color weak = ~strong;
        const Bitboard pawns = b_.pieces(strong, PAWN), bishops = b_.pieces(strong, BISHOP);
        if (!bishops || non_pawn_count(strong) != popcount(bishops) || non_pawn_count(weak) != 0) return false;
        int file = -1;
        if (!(pawns & ~file_bb(0))) file = 0;
        if (!(pawns & ~file_bb(7))) file = 7;
        if (file < 0) return false;
        const Square promotion = make_square(file, strong == WHITE ? 7 : 0);
        const Bitboard corner_colour = (LIGHT_SQUARES & square_bb(promotion)) ? LIGHT_SQUARES : ~LIGHT_SQUARES;
        return !(bishops & corner_colour) && distance(b_.king_square(weak), promotion) <= 1;
    }

    int non_pawn_material(Color c) const {
        return ending_weight(w_, KNIGHT) * popcount(b_.pieces(c, KNIGHT)) +
               ending_weight(w_, BISHOP) * popcount(b_.pieces(c, BISHOP)) +
               ending_weight(w_, ROOK) * popcount(b_.pieces(c, ROOK)) + ending_weight(w_, QUEEN) * popcount(b_.pieces(c, QUEEN));
    }

    // Against a bare king: drive it to the edge and bring the own king close, so that shallow
    // searches find the mate.
    int mop_up() const {
        for (const Color strong : {WHITE, BLACK}) {
            const Color weak = ~strong;
            if (b_.pieces(weak) != b_.pieces(weak, KING)) continue;
            // Less than a rook and no pawn: a lone minor piece cannot mate.
            if (non_pawn_material(strong) < ending_weight(w_, ROOK) && !b_.pieces(strong, PAWN)) continue;
            const Square wk = b_.king_square(weak), sk = b_.king_square(strong);
            const int bonus = 20 * centre_distance(wk) + 8 * (7 - distance(wk, sk)) + 300;
            return strong == WHITE ? bonus : -bonus;
        }
        return 0;
    }

    const Board& b_;
    const EvaluationWeights& w_;
    const detail::AttackTables& a_;
    PawnCache* pawn_cache_;
    const Placement& placement_;
    PawnCache::Entry own_structure_;
    // Written in full before they are read: the constructor sets the pawns' and kings' attacks,
    // pieces() the others'.
    Bitboard pawn_attacks_[2];
    Bitboard attacked_by_[2][6];
    Bitboard attacked_[2];
    Bitboard king_zone_[2];
    int king_attackers_[2]{};
    int king_attack_units_[2]{};
};

}  // namespace

PawnCache::PawnCache(std::size_t entries) : entries_(std::bit_ceil(std::max<std::size_t>(entries, 1))) {}

PawnCache::Entry& PawnCache::slot(Bitboard white, Bitboard black) {
    std::uint64_t h = (white ^ (black * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
    return entries_[h & (entries_.size() - 1)];
}

Placement Placement::of(const Board& board) { return count_placement(board, EVALUATION_PARAMETERS); }

Placement Placement::after(const Board& board, Move m) const {
    const EvaluationWeights& w = EVALUATION_PARAMETERS;
    Placement next = *this;
    const auto change = [&](Color c, PieceType t, Square s, int sign) {
        const int entry = placement_square(c, s);
        next.side[c] += (w.material[t] + Pair{w.placement_mg[t][entry], w.placement_eg[t][entry]}) * sign;
        next.phase += PHASE_WEIGHT[t] * sign;
    };
    const Color us = board.side_to_move();
    const Square from = m.from(), to = m.to();
    const PieceType moved = type_of(board.piece_on(from));
    if (m.kind() == MoveKind::CASTLING) {
        const CastlingRookMove rook = castling_rook(to);
        change(us, ROOK, rook.from, -1);
        change(us, ROOK, rook.to, 1);
    } else if (m.kind() == MoveKind::EN_PASSANT) {
        change(~us, PAWN, Square(to ^ 8), -1);
    } else if (board.piece_on(to) != NO_PIECE) {
        change(~us, type_of(board.piece_on(to)), to, -1);
    }
    change(us, moved, from, -1);
    change(us, m.kind() == MoveKind::PROMOTION ? m.promotion_type() : moved, to, 1);
    return next;
}

int evaluate(const Board& board, const EvaluationWeights& weights) {
    if (is_insufficient_material(board)) return 0;
    return Evaluator(board, weights, nullptr, count_placement(board, weights)).run();
}

int evaluate(const Board& board) { return evaluate(board, EVALUATION_PARAMETERS); }

int evaluate(const Board& board, PawnCache& pawns, const Placement& placement) {
    if (is_insufficient_material(board)) return 0;
    return Evaluator(board, EVALUATION_PARAMETERS, &pawns, placement).run();
}

}  // namespace kx::quellon
