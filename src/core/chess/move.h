#pragma once
// A move in 16 bits: from-square (bits 0-5), to-square (6-11), promotion piece (12-13) and kind (14-15).
// Castling is written as the king's move (e1g1), as UCI writes it. The all-zero move is "no move".

#include <cstdint>

#include "core/chess/types.h"

namespace kx::chess {

enum class MoveKind : std::uint8_t { NORMAL, PROMOTION, EN_PASSANT, CASTLING };

class Move {
public:
    constexpr Move() = default;

    static constexpr Move normal(Square from, Square to) { return Move(from, to, MoveKind::NORMAL, KNIGHT); }
    // `piece` is KNIGHT, BISHOP, ROOK or QUEEN.
    static constexpr Move promotion(Square from, Square to, PieceType piece) {
        return Move(from, to, MoveKind::PROMOTION, piece);
    }
    static constexpr Move en_passant(Square from, Square to) { return Move(from, to, MoveKind::EN_PASSANT, KNIGHT); }
    static constexpr Move castling(Square king_from, Square king_to) {
        return Move(king_from, king_to, MoveKind::CASTLING, KNIGHT);
    }
    static constexpr Move from_raw(std::uint16_t raw) {
        Move m;
        m.data_ = raw;
        return m;
    }

    [[nodiscard]] constexpr Square from() const { return Square(data_ & 63); }
    [[nodiscard]] constexpr Square to() const { return Square((data_ >> 6) & 63); }
    [[nodiscard]] constexpr MoveKind kind() const { return MoveKind(data_ >> 14); }
    // NO_PIECE_TYPE unless the move is a promotion.
    [[nodiscard]] constexpr PieceType promotion_type() const {
        return kind() == MoveKind::PROMOTION ? PieceType(((data_ >> 12) & 3) + KNIGHT) : NO_PIECE_TYPE;
    }
    [[nodiscard]] constexpr bool is_none() const { return data_ == 0; }
    [[nodiscard]] constexpr std::uint16_t raw() const { return data_; }

    constexpr bool operator==(const Move&) const = default;

private:
    constexpr Move(Square from, Square to, MoveKind kind, PieceType promotion)
        : data_(std::uint16_t(from | (to << 6) | ((promotion - KNIGHT) << 12) | (int(kind) << 14))) {}

    std::uint16_t data_ = 0;
};

}  // namespace kx::chess
