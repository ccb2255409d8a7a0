#pragma once
// Position keys: every piece on every square, the castling rights, the en-passant file and the side
// to move each have a fixed random number; a position's key is the exclusive or of its numbers.
// The numbers are computed by the compiler, so they exist before any code runs.

#include <array>
#include <cstdint>

#include "core/chess/types.h"

namespace kx::chess::zobrist {

using Key = std::uint64_t;

struct Keys {
    std::array<std::array<Key, 64>, PIECE_INDEX_COUNT> piece{};
    std::array<Key, 16> castling{};
    std::array<Key, 8> en_passant_file{};
    Key black_to_move = 0;
};

namespace detail {
constexpr Keys make_keys() {
    Keys keys;
    std::uint64_t state = 0x4B454C4D4F524154ULL;
    auto next = [&state] {  // splitmix64
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (auto& squares : keys.piece)
        for (auto& k : squares) k = next();
    for (auto& k : keys.castling) k = next();
    for (auto& k : keys.en_passant_file) k = next();
    keys.black_to_move = next();
    return keys;
}
}  // namespace detail

inline constexpr Keys KEYS = detail::make_keys();

}  // namespace kx::chess::zobrist
