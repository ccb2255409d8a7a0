#pragma once
// Legal move generation. Only legal moves are produced (pins and checks are resolved while
// generating), into a fixed-size list without any allocation.

#include <cstddef>
#include <cstdint>

#include "core/chess/board.h"
#include "core/chess/move.h"

namespace kx::chess {

class MoveList {
public:
    static constexpr std::size_t CAPACITY = 256;  // no position has more than 218 legal moves

    // Entries are left unwritten until pushed: a search makes millions of lists, and zeroing half a
    // kilobyte for each is work thrown away.
    MoveList() {}

    void push_back(Move m) { moves_[size_++] = m; }
    void clear() { size_ = 0; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] Move operator[](std::size_t i) const { return moves_[i]; }
    [[nodiscard]] const Move* begin() const { return moves_; }
    [[nodiscard]] const Move* end() const { return moves_ + size_; }
    [[nodiscard]] bool contains(Move m) const;

private:
    union {
        Move moves_[CAPACITY];
    };
    std::size_t size_ = 0;
};

// Every legal move of the side to move, in a fixed order (by piece kind, then by square).
[[nodiscard]] MoveList generate_legal(const Board& board);
// The legal moves that capture (en passant included) or promote, in the order generate_legal lists them.
[[nodiscard]] MoveList generate_captures_and_promotions(const Board& board);
// The number of legal moves, counted without listing them.
[[nodiscard]] std::size_t count_legal(const Board& board);
[[nodiscard]] bool is_legal(const Board& board, Move m);

[[nodiscard]] bool is_checkmate(const Board& board);
[[nodiscard]] bool is_stalemate(const Board& board);

}  // namespace kx::chess
