#pragma once
// Sets of squares as 64-bit words, bit n standing for square n.

#include <bit>
#include <cstdint>

#include "core/chess/types.h"

namespace kx::chess {

using Bitboard = std::uint64_t;

inline constexpr Bitboard FILE_A_BB = 0x0101010101010101ULL;
inline constexpr Bitboard FILE_H_BB = FILE_A_BB << 7;
inline constexpr Bitboard RANK_1_BB = 0xFFULL;
inline constexpr Bitboard RANK_8_BB = RANK_1_BB << 56;
inline constexpr Bitboard ALL_SQUARES = ~Bitboard(0);
inline constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;

constexpr Bitboard file_bb(int file) { return FILE_A_BB << file; }
constexpr Bitboard rank_bb(int rank) { return RANK_1_BB << (8 * rank); }
constexpr Bitboard square_bb(Square s) { return Bitboard(1) << s; }

constexpr int popcount(Bitboard b) { return std::popcount(b); }
constexpr bool more_than_one(Bitboard b) { return (b & (b - 1)) != 0; }
// Precondition for both: b is not empty.
constexpr Square lsb(Bitboard b) { return Square(std::countr_zero(b)); }
constexpr Square pop_lsb(Bitboard& b) {
    const Square s = lsb(b);
    b &= b - 1;
    return s;
}

// Shifts every square one step; squares that would leave the board are dropped.
enum Direction : int {
    NORTH = 8,
    SOUTH = -8,
    EAST = 1,
    WEST = -1,
    NORTH_EAST = 9,
    NORTH_WEST = 7,
    SOUTH_EAST = -7,
    SOUTH_WEST = -9
};
template <Direction D>
constexpr Bitboard shift(Bitboard b) {
    if constexpr (D == NORTH) return b << 8;
    if constexpr (D == SOUTH) return b >> 8;
    if constexpr (D == EAST) return (b & ~FILE_H_BB) << 1;
    if constexpr (D == WEST) return (b & ~FILE_A_BB) >> 1;
    if constexpr (D == NORTH_EAST) return (b & ~FILE_H_BB) << 9;
    if constexpr (D == NORTH_WEST) return (b & ~FILE_A_BB) << 7;
    if constexpr (D == SOUTH_EAST) return (b & ~FILE_H_BB) >> 7;
    if constexpr (D == SOUTH_WEST) return (b & ~FILE_A_BB) >> 9;
}

}  // namespace kx::chess
