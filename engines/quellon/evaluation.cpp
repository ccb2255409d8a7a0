#include "engines/quellon/evaluation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "core/chess/attacks.h"
#include "core/chess/game_end.h"

namespace kx::quellon {

using namespace chess;

namespace {

// A middlegame and an endgame value, blended by the phase at the end.
struct Pair {
    int mg = 0;
    int eg = 0;
    constexpr Pair& operator+=(Pair o) {
        mg += o.mg;
        eg += o.eg;
        return *this;
    }
    constexpr Pair& operator-=(Pair o) {
        mg -= o.mg;
        eg -= o.eg;
        return *this;
    }
    friend constexpr Pair operator*(Pair p, int k) { return {p.mg * k, p.eg * k}; }
    friend constexpr Pair operator+(Pair a, Pair b) { return {a.mg + b.mg, a.eg + b.eg}; }
    friend constexpr Pair operator-(Pair a, Pair b) { return {a.mg - b.mg, a.eg - b.eg}; }
};

constexpr Pair MATERIAL[6] = {{85, 110}, {325, 300}, {340, 320}, {470, 530}, {960, 980}, {0, 0}};
// A piece's worth where endings weigh the material of the two sides (scaling, mop-up): its
// middlegame value from MATERIAL, but for the rook, which gains most as the board empties, the
// mean of both phases.
constexpr int _ending_weight(int type) {
    return type == ROOK ? (MATERIAL[type].mg + MATERIAL[type].eg) / 2 : MATERIAL[type].mg;
}
constexpr int ENDING_WEIGHT[6] = {0, _ending_weight(KNIGHT), _ending_weight(BISHOP), _ending_weight(ROOK),
                                  _ending_weight(QUEEN), 0};
constexpr int PHASE_WEIGHT[6] = {0, 1, 1, 2, 4, 0};
constexpr int FULL_PHASE = 24;
constexpr int FULL_SCALE = 64;

// Piece-square tables from White's side, written as the board is seen: a8 top left, h1 bottom right.
// clang-format off
constexpr std::array<int, 64> PAWN_MG = {
      0,   0,   0,   0,   0,   0,   0,   0,
     35,  40,  40,  45,  45,  40,  40,  35,
     10,  14,  20,  28,  28,  20,  14,  10,
      2,   5,  10,  22,  22,  10,   5,   2,
     -2,   0,   6,  18,  18,   4,   0,  -2,
      0,  -2,  -4,   4,   4,  -6,   2,   2,
      0,   4,   4, -14, -14,  10,   8,   0,
      0,   0,   0,   0,   0,   0,   0,   0};
constexpr std::array<int, 64> PAWN_EG = {
      0,   0,   0,   0,   0,   0,   0,   0,
     45,  45,  45,  45,  45,  45,  45,  45,
     28,  28,  26,  24,  24,  26,  28,  28,
     16,  14,  12,  10,  10,  12,  14,  16,
      8,   6,   4,   2,   2,   4,   6,   8,
      2,   2,   0,   0,   0,   0,   2,   2,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0};
constexpr std::array<int, 64> KNIGHT_MG = {
    -60, -35, -25, -20, -20, -25, -35, -60,
    -35, -20,   0,   8,   8,   0, -20, -35,
    -25,   5,  14,  20,  20,  14,   5, -25,
    -20,   6,  18,  24,  24,  18,   6, -20,
    -20,   0,  15,  20,  20,  15,   0, -20,
    -25,   2,  12,  14,  14,  12,   2, -25,
    -35, -20,   0,   4,   4,   0, -20, -35,
    -55, -30, -25, -20, -20, -25, -30, -55};
constexpr std::array<int, 64> KNIGHT_EG = {
    -50, -35, -25, -20, -20, -25, -35, -50,
    -35, -15,  -5,   0,   0,  -5, -15, -35,
    -25,  -5,   8,  12,  12,   8,  -5, -25,
    -20,   0,  12,  18,  18,  12,   0, -20,
    -20,   0,  12,  18,  18,  12,   0, -20,
    -25,  -5,   8,  12,  12,   8,  -5, -25,
    -35, -15,  -5,   0,   0,  -5, -15, -35,
    -50, -35, -25, -20, -20, -25, -35, -50};
constexpr std::array<int, 64> BISHOP_MG = {
    -20, -10, -10, -10, -10, -10, -10, -20,
    -10,   0,   0,   0,   0,   0,   0, -10,
     -8,   4,   6,  10,  10,   6,   4,  -8,
     -8,   6,   8,  12,  12,   8,   6,  -8,
     -6,   4,  12,  12,  12,  12,   4,  -6,
     -6,  10,  10,   8,   8,  10,  10,  -6,
     -8,  14,   4,   4,   4,   4,  14,  -8,
    -20,  -8, -14,  -8,  -8, -14,  -8, -20};
constexpr std::array<int, 64> BISHOP_EG = {
    -15, -10,  -8,  -6,  -6,  -8, -10, -15,
    -10,  -4,   0,   2,   2,   0,  -4, -10,
     -8,   0,   4,   6,   6,   4,   0,  -8,
     -6,   2,   6,  10,  10,   6,   2,  -6,
     -6,   2,   6,  10,  10,   6,   2,  -6,
     -8,   0,   4,   6,   6,   4,   0,  -8,
    -10,  -4,   0,   2,   2,   0,  -4, -10,
    -15, -10,  -8,  -6,  -6,  -8, -10, -15};
constexpr std::array<int, 64> ROOK_MG = {
      5,   8,  10,  12,  12,  10,   8,   5,
     18,  22,  24,  26,  26,  24,  22,  18,
     -4,   0,   2,   4,   4,   2,   0,  -4,
     -6,  -2,   0,   2,   2,   0,  -2,  -6,
     -8,  -4,  -2,   0,   0,  -2,  -4,  -8,
    -10,  -4,  -2,   0,   0,  -2,  -4, -10,
    -12,  -6,  -2,   0,   0,  -2,  -6, -14,
     -6,  -4,   2,   8,   8,   4,  -4,  -6};
constexpr std::array<int, 64> ROOK_EG = {
      6,   6,   6,   6,   6,   6,   6,   6,
     10,  10,  10,  10,  10,  10,  10,  10,
      2,   2,   2,   2,   2,   2,   2,   2,
      0,   0,   0,   0,   0,   0,   0,   0,
     -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2,
     -4,  -4,  -4,  -4,  -4,  -4,  -4,  -4,
     -6,  -6,  -6,  -6,  -6,  -6,  -6,  -6,
     -6,  -4,  -2,   0,   0,  -2,  -4,  -6};
constexpr std::array<int, 64> QUEEN_MG = {
    -20, -10, -10,  -5,  -5, -10, -10, -20,
    -10,  -5,   0,   0,   0,   0,  -5, -10,
    -10,   0,   4,   4,   4,   4,   0, -10,
     -5,   0,   4,   6,   6,   4,   0,  -5,
     -5,   0,   4,   6,   6,   4,   0,  -5,
    -10,   2,   4,   4,   4,   4,   2, -10,
    -10,   0,   4,   2,   2,   0,   0, -10,
    -20, -10, -10,   0,  -5, -10, -10, -20};
constexpr std::array<int, 64> QUEEN_EG = {
    -20, -12,  -8,  -5,  -5,  -8, -12, -20,
    -12,  -4,   0,   2,   2,   0,  -4, -12,
     -8,   0,   6,   8,   8,   6,   0,  -8,
     -5,   2,   8,  12,  12,   8,   2,  -5,
     -5,   2,   8,  12,  12,   8,   2,  -5,
     -8,   0,   6,   8,   8,   6,   0,  -8,
    -12,  -4,   0,   2,   2,   0,  -4, -12,
    -20, -12,  -8,  -5,  -5,  -8, -12, -20};
constexpr std::array<int, 64> KING_MG = {
    -40, -45, -45, -50, -50, -45, -45, -40,
    -35, -40, -40, -45, -45, -40, -40, -35,
    -35, -40, -40, -45, -45, -40, -40, -35,
    -30, -35, -35, -40, -40, -35, -35, -30,
    -20, -25, -25, -30, -30, -25, -25, -20,
    -10, -15, -15, -20, -20, -15, -15, -10,
     15,  15,  -5, -10, -10,  -5,  15,  15,
     20,  30,  12,  -5,   0,  -5,  32,  22};
constexpr std::array<int, 64> KING_EG = {
    -50, -35, -25, -20, -20, -25, -35, -50,
    -30, -15,  -5,   0,   0,  -5, -15, -30,
    -25,  -5,  12,  18,  18,  12,  -5, -25,
    -20,   0,  18,  26,  26,  18,   0, -20,
    -20,   0,  18,  26,  26,  18,   0, -20,
    -25,  -5,  12,  18,  18,  12,  -5, -25,
    -30, -15,  -5,   0,   0,  -5, -15, -30,
    -50, -35, -25, -20, -20, -25, -35, -50};
// clang-format on

// For each piece type and square from White's view, material plus placement.
struct PieceSquareTable {
    std::array<std::array<Pair, 64>, 6> value{};

    constexpr PieceSquareTable() {
        const std::array<int, 64>* mg[6] = {&PAWN_MG, &KNIGHT_MG, &BISHOP_MG, &ROOK_MG, &QUEEN_MG, &KING_MG};
        const std::array<int, 64>* eg[6] = {&PAWN_EG, &KNIGHT_EG, &BISHOP_EG, &ROOK_EG, &QUEEN_EG, &KING_EG};
        for (int t = 0; t < 6; ++t)
            for (int s = 0; s < 64; ++s)
                value[t][s] = MATERIAL[t] + Pair{(*mg[t])[s ^ 56], (*eg[t])[s ^ 56]};
    }
};
constexpr PieceSquareTable PST;

// Per safe square a piece reaches, around the count it usually has.
constexpr Pair MOBILITY_WEIGHT[6] = {{0, 0}, {4, 4}, {5, 5}, {2, 4}, {1, 2}, {0, 0}};
constexpr int MOBILITY_CENTRE[6] = {0, 4, 6, 6, 13, 0};

constexpr Pair DOUBLED_PAWN = {-10, -20};
constexpr Pair ISOLATED_PAWN = {-10, -14};
constexpr Pair BACKWARD_PAWN = {-6, -8};
constexpr Pair CONNECTED_PAWN_BY_RANK[8] = {{0, 0}, {3, 2}, {5, 4}, {8, 8}, {14, 14}, {22, 28}, {30, 45}, {0, 0}};
constexpr Pair PASSED_PAWN_BY_RANK[8] = {{0, 0}, {2, 8}, {6, 14}, {14, 26}, {28, 46}, {48, 78}, {72, 118}, {0, 0}};
// Endgame bonus per square of distance, scaled by the passed pawn's rank.
constexpr int PASSED_KING_DISTANCE = 5;
constexpr Pair ROOK_OPEN_FILE = {22, 8};
constexpr Pair ROOK_HALF_OPEN_FILE = {10, 6};
constexpr Pair ON_SEVENTH_RANK = {14, 24};
constexpr Pair BISHOP_PAIR = {30, 48};
constexpr Pair MINOR_BEHIND_PAWN = {8, 2};
constexpr Pair TEMPO = {12, 4};
constexpr Pair KNIGHT_OUTPOST = {22, 12};
constexpr Pair BISHOP_OUTPOST = {10, 5};
constexpr Pair THREAT_BY_PAWN = {32, 26};
constexpr Pair THREAT_BY_MINOR = {22, 16};
constexpr Pair THREAT_BY_ROOK = {20, 12};
constexpr Pair HANGING = {14, 10};
constexpr Pair HANGING_PAWN = {3, 8};

constexpr int SHIELD_MISSING = 16;
constexpr int SHIELD_ADVANCED = 8;
constexpr int OPEN_FILE_AT_KING = 14;
// By the ranks between the storming pawn and the king.
constexpr int PAWN_STORM[5] = {0, 0, 30, 18, 8};
constexpr int KING_ATTACK_WEIGHT[6] = {0, 2, 2, 3, 5, 0};
constexpr int KING_DANGER_CAP = 500;
constexpr int SAFE_CHECK_WEIGHT[6] = {0, 4, 3, 5, 4, 0};
constexpr int MINOR_PIECE_ADVANTAGE = 350;
static_assert(ENDING_WEIGHT[KNIGHT] <= MINOR_PIECE_ADVANTAGE && ENDING_WEIGHT[BISHOP] <= MINOR_PIECE_ADVANTAGE &&
                  MINOR_PIECE_ADVANTAGE < ENDING_WEIGHT[ROOK],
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

class Evaluator {
public:
    explicit Evaluator(const Board& board) : b_(board) {
        for (const Color c : {WHITE, BLACK}) {
            pawn_attacks_[c] = pawn_attack_span(c, b_.pieces(c, PAWN));
            // The king's square, its neighbours, and the squares in front of those.
            const Bitboard around = king_attacks(b_.king_square(c)) | square_bb(b_.king_square(c));
            king_zone_[c] = around | (c == WHITE ? shift<NORTH>(around) : shift<SOUTH>(around));
            attacked_by_[c][PAWN] = pawn_attacks_[c];
            attacked_by_[c][KING] = king_attacks(b_.king_square(c));
            attacked_[c] = pawn_attacks_[c] | attacked_by_[c][KING];
        }
    }

    int run() {
        int phase = 0;
        Pair side[2];
        for (const Color c : {WHITE, BLACK}) side[c] = material_and_placement(c, phase) + pawns(c) + pieces(c);
        // Both sides' attacks are known from here on.
        for (const Color c : {WHITE, BLACK}) side[c] += king_safety(c) + threats(c);
        Pair total = side[WHITE] - side[BLACK];
        total += b_.side_to_move() == WHITE ? TEMPO : TEMPO * -1;
        phase = std::min(phase, FULL_PHASE);
        int eg = total.eg;
        // An ending known to be drawish is not one to drive the king into a corner in.
        const int scale = endgame_scale(eg > 0 ? WHITE : BLACK);
        eg = eg * scale / FULL_SCALE + (scale == FULL_SCALE ? mop_up() : 0);
        const int blended = (total.mg * phase + eg * (FULL_PHASE - phase)) / FULL_PHASE;
        return b_.side_to_move() == WHITE ? blended : -blended;
    }

private:
    Pair material_and_placement(Color c, int& phase) const {
        Pair p;
        for (int t = PAWN; t <= KING; ++t) {
            Bitboard bb = b_.pieces(c, PieceType(t));
            phase += PHASE_WEIGHT[t] * popcount(bb);
            while (bb) p += PST.value[t][relative_square(c, pop_lsb(bb))];
        }
        if (popcount(b_.pieces(c, BISHOP)) >= 2) p += BISHOP_PAIR;
        return p;
    }

    Pair pawns(Color c) const {
        const Color them = ~c;
        const Bitboard ours = b_.pieces(c, PAWN), theirs = b_.pieces(them, PAWN);
        Pair p;
        Bitboard bb = ours;
        while (bb) {
            const Square s = pop_lsb(bb);
            const int file = file_of(s), rank = relative_rank(c, s);
            const Bitboard ahead = forward_ranks(c, s);
            const Bitboard neighbours = adjacent_files(file);
            if (ours & file_bb(file) & ahead) p += DOUBLED_PAWN;
            const bool supported = (pawn_attacks(them, s) & ours) != 0;
            const bool phalanx = (neighbours & rank_bb(rank_of(s)) & ours) != 0;
            if (!(ours & neighbours))
                p += ISOLATED_PAWN;
            else if (supported || phalanx)
                p += CONNECTED_PAWN_BY_RANK[rank];
            else if (!(ours & neighbours & ~ahead) && (pawn_attacks_[them] & square_bb(stop_square(c, s))))
                p += BACKWARD_PAWN;
            if (!(theirs & (file_bb(file) | neighbours) & ahead)) p += passed_pawn(c, s, rank);
        }
        return p;
    }

    // Precondition: `s` holds a pawn of `c`, which never stands on its last rank.
    static Square stop_square(Color c, Square s) { return Square(c == WHITE ? s + 8 : s - 8); }

    Pair passed_pawn(Color c, Square s, int rank) const {
        Pair bonus = PASSED_PAWN_BY_RANK[rank];
        const Square stop = stop_square(c, s);
        const int weight = std::max(0, rank - 2);
        bonus.eg += weight * PASSED_KING_DISTANCE *
                    (std::min(distance(stop, b_.king_square(~c)), 5) * 2 - std::min(distance(stop, b_.king_square(c)), 5));
        if (b_.piece_on(stop) != NO_PIECE) {
            bonus.mg /= 2;
            bonus.eg /= 2;
        } else if (non_pawn_count(~c) == 0) {
            // Nothing but the king can stop it: the rule of the square.
            const Square promotion = make_square(file_of(s), c == WHITE ? 7 : 0);
            const int to_go = 7 - rank;
            const int tempo = b_.side_to_move() == c ? 0 : 1;
            if (distance(b_.king_square(~c), promotion) - tempo > to_go) bonus.eg += 400;
        }
        return bonus;
    }

    int non_pawn_count(Color c) const { return popcount(b_.pieces(c) & ~b_.pieces(PAWN) & ~b_.pieces(KING)); }

    Pair pieces(Color c) {
        const Color them = ~c;
        const Bitboard occupied = b_.occupied();
        const Bitboard safe = ~b_.pieces(c) & ~pawn_attacks_[them];
        const Bitboard their_pawns = b_.pieces(them, PAWN), our_pawns = b_.pieces(c, PAWN);
        Pair p;
        for (int t = KNIGHT; t <= QUEEN; ++t) {
            Bitboard bb = b_.pieces(c, PieceType(t));
            while (bb) {
                const Square s = pop_lsb(bb);
                const Bitboard attacks = piece_attacks(PieceType(t), s, occupied);
                attacked_by_[c][t] |= attacks;
                attacked_[c] |= attacks;
                p += MOBILITY_WEIGHT[t] * (popcount(attacks & safe) - MOBILITY_CENTRE[t]);
                if (attacks & king_zone_[them]) {
                    ++king_attackers_[them];
                    king_attack_units_[them] += KING_ATTACK_WEIGHT[t] * popcount(attacks & king_zone_[them]);
                }
                if (t == KNIGHT || t == BISHOP) {
                    const Bitboard in_front = c == WHITE ? shift<NORTH>(square_bb(s)) : shift<SOUTH>(square_bb(s));
                    if (our_pawns & in_front) p += MINOR_BEHIND_PAWN;
                    // A post in the enemy half, guarded by a pawn, from which no pawn can drive it.
                    const int rank = relative_rank(c, s);
                    if (rank >= 3 && rank <= 5 && (pawn_attacks_[c] & square_bb(s)) &&
                        !(their_pawns & adjacent_files(file_of(s)) & forward_ranks(c, s)))
                        p += t == KNIGHT ? KNIGHT_OUTPOST : BISHOP_OUTPOST;
                } else if (relative_rank(c, s) == 6 &&
                           ((their_pawns & rank_bb(c == WHITE ? 6 : 1)) ||
                            relative_rank(c, b_.king_square(them)) == 7)) {
                    p += ON_SEVENTH_RANK;
                }
                if (t == ROOK && !(our_pawns & file_bb(file_of(s))))
                    p += (their_pawns & file_bb(file_of(s))) ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE;
            }
        }
        return p;
    }

    // The pawns in front of the king, and the pieces bearing on the squares around it.
    Pair king_safety(Color c) const {
        const Color them = ~c;
        const Square king = b_.king_square(c);
        const Bitboard ahead = forward_ranks(c, king);
        int penalty = 0;
        for (int file = std::max(0, file_of(king) - 1); file <= std::min(7, file_of(king) + 1); ++file) {
            const Bitboard shield = b_.pieces(c, PAWN) & file_bb(file) & ahead;
            if (!shield) {
                penalty += SHIELD_MISSING;
                if (!(b_.pieces(them, PAWN) & file_bb(file))) penalty += OPEN_FILE_AT_KING;
                continue;
            }
            const Square nearest = c == WHITE ? lsb(shield) : Square(63 - std::countl_zero(shield));
            const int steps = std::abs(rank_of(nearest) - rank_of(king));
            if (steps > 1) penalty += SHIELD_ADVANCED * std::min(steps - 1, 2);
        }
        // Enemy pawns marching on the king's files open lines against it.
        if (relative_rank(c, king) <= 1) {
            for (int file = std::max(0, file_of(king) - 1); file <= std::min(7, file_of(king) + 1); ++file) {
                const Bitboard storm = b_.pieces(them, PAWN) & file_bb(file) & ahead;
                if (!storm) continue;
                const Square front = c == WHITE ? lsb(storm) : Square(63 - std::countl_zero(storm));
                const int distance_to_king = std::abs(rank_of(front) - rank_of(king));
                if (distance_to_king <= 4) penalty += PAWN_STORM[distance_to_king];
            }
        }
        // Checks the other side can give on squares we do not guard.
        const Bitboard occupied = b_.occupied();
        const Bitboard safe = ~attacked_[c] & ~b_.pieces(them);
        const Bitboard diagonal = bishop_attacks(king, occupied), straight = rook_attacks(king, occupied);
        int units = king_attack_units_[c];
        units += SAFE_CHECK_WEIGHT[KNIGHT] * popcount(knight_attacks(king) & attacked_by_[them][KNIGHT] & safe);
        units += SAFE_CHECK_WEIGHT[BISHOP] * popcount(diagonal & attacked_by_[them][BISHOP] & safe);
        units += SAFE_CHECK_WEIGHT[ROOK] * popcount(straight & attacked_by_[them][ROOK] & safe);
        units += SAFE_CHECK_WEIGHT[QUEEN] * popcount((diagonal | straight) & attacked_by_[them][QUEEN] & safe);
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
        p += THREAT_BY_PAWN * popcount(their_pieces & attacked_by_[c][PAWN]);
        p += THREAT_BY_MINOR * popcount(majors & (attacked_by_[c][KNIGHT] | attacked_by_[c][BISHOP]));
        p += THREAT_BY_ROOK * popcount(b_.pieces(them, QUEEN) & attacked_by_[c][ROOK]);
        p += HANGING * popcount(their_pieces & attacked_[c] & ~attacked_[them]);
        p += HANGING_PAWN * popcount(b_.pieces(them, PAWN) & attacked_[c] & ~attacked_[them]);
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
        return ENDING_WEIGHT[KNIGHT] * popcount(b_.pieces(c, KNIGHT)) +
               ENDING_WEIGHT[BISHOP] * popcount(b_.pieces(c, BISHOP)) +
               ENDING_WEIGHT[ROOK] * popcount(b_.pieces(c, ROOK)) + ENDING_WEIGHT[QUEEN] * popcount(b_.pieces(c, QUEEN));
    }

    // Against a bare king: drive it to the edge and bring the own king close, so that shallow
    // searches find the mate.
    int mop_up() const {
        for (const Color strong : {WHITE, BLACK}) {
            const Color weak = ~strong;
            if (b_.pieces(weak) != b_.pieces(weak, KING)) continue;
            // Less than a rook and no pawn: a lone minor piece cannot mate.
            if (non_pawn_material(strong) < ENDING_WEIGHT[ROOK] && !b_.pieces(strong, PAWN)) continue;
            const Square wk = b_.king_square(weak), sk = b_.king_square(strong);
            const int bonus = 20 * centre_distance(wk) + 8 * (7 - distance(wk, sk)) + 300;
            return strong == WHITE ? bonus : -bonus;
        }
        return 0;
    }

    const Board& b_;
    Bitboard pawn_attacks_[2]{};
    Bitboard attacked_by_[2][6]{};
    Bitboard attacked_[2]{};
    Bitboard king_zone_[2]{};
    int king_attackers_[2]{};
    int king_attack_units_[2]{};
};

}  // namespace

int evaluate(const Board& board) {
    if (is_insufficient_material(board)) return 0;
    return Evaluator(board).run();
}

}  // namespace kx::quellon
