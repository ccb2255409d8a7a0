#pragma once
// Attack sets of every piece, and the lines between squares.
//
// The tables are built once, on first use, under the language's thread-safe initialisation of a
// function-local static, so they are ready whenever any code (even another static's constructor)
// asks for them. Every function here may be called from any thread.

#include <array>
#include <cstdint>

#include "core/chess/bitboard.h"

namespace kx::chess {

namespace detail {

// Slider look-up by multiplication: the relevant blockers times `magic`, shifted, index the square's
// slice of the shared table.
struct Magic {
    Bitboard mask = 0;
    Bitboard magic = 0;
    const Bitboard* attacks = nullptr;
    unsigned shift = 0;

    [[nodiscard]] Bitboard lookup(Bitboard occupied) const { return attacks[((occupied & mask) * magic) >> shift]; }
};

inline constexpr std::size_t ROOK_TABLE_SIZE = 102400;
inline constexpr std::size_t BISHOP_TABLE_SIZE = 5248;

struct AttackTables {
    AttackTables();
    AttackTables(const AttackTables&) = delete;
    AttackTables& operator=(const AttackTables&) = delete;

    std::array<Magic, 64> rook;
    std::array<Magic, 64> bishop;
    std::array<Bitboard, 64> knight;
    std::array<Bitboard, 64> king;
    std::array<std::array<Bitboard, 64>, 2> pawn;
    std::array<std::array<Bitboard, 64>, 64> between;
    std::array<std::array<Bitboard, 64>, 64> line;
    std::array<Bitboard, ROOK_TABLE_SIZE + BISHOP_TABLE_SIZE> slider_table;
};

inline const AttackTables& attack_tables() {
    static const AttackTables tables;
    return tables;
}

}  // namespace detail

inline Bitboard rook_attacks(Square s, Bitboard occupied) { return detail::attack_tables().rook[s].lookup(occupied); }
inline Bitboard bishop_attacks(Square s, Bitboard occupied) {
    return detail::attack_tables().bishop[s].lookup(occupied);
}
inline Bitboard queen_attacks(Square s, Bitboard occupied) {
    return rook_attacks(s, occupied) | bishop_attacks(s, occupied);
}
inline Bitboard knight_attacks(Square s) { return detail::attack_tables().knight[s]; }
inline Bitboard king_attacks(Square s) { return detail::attack_tables().king[s]; }
// The squares a pawn of colour `c` on `s` captures on.
inline Bitboard pawn_attacks(Color c, Square s) { return detail::attack_tables().pawn[c][s]; }

// Squares strictly between two squares on a rank, file or diagonal; empty when they are not aligned.
inline Bitboard between_bb(Square a, Square b) { return detail::attack_tables().between[a][b]; }
// The whole line through two aligned squares (edge to edge); empty when they are not aligned.
inline Bitboard line_bb(Square a, Square b) { return detail::attack_tables().line[a][b]; }

// Attacks of a piece of type `t` (not a pawn) on `s`.
inline Bitboard piece_attacks(PieceType t, Square s, Bitboard occupied) {
    switch (t) {
        case KNIGHT:
            return knight_attacks(s);
        case BISHOP:
            return bishop_attacks(s, occupied);
        case ROOK:
            return rook_attacks(s, occupied);
        case QUEEN:
            return queen_attacks(s, occupied);
        case KING:
            return king_attacks(s);
        default:
            return 0;
    }
}

}  // namespace kx::chess
