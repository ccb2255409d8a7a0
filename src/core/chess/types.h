#pragma once
// The vocabulary of the rules library: colours, pieces, squares and castling rights.
// Squares are numbered 0 (a1) to 63 (h8), file first: b1 is 1, a2 is 8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::chess {

enum Color : std::uint8_t { WHITE, BLACK };
constexpr Color operator~(Color c) { return Color(c ^ 1); }

enum PieceType : std::uint8_t { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, NO_PIECE_TYPE };

// Colour in bit 3, type in the low bits, so a piece indexes tables directly.
// NO_PIECE has the type NO_PIECE_TYPE.
enum Piece : std::uint8_t {
    WHITE_PAWN = 0,
    WHITE_KNIGHT,
    WHITE_BISHOP,
    WHITE_ROOK,
    WHITE_QUEEN,
    WHITE_KING,
    NO_PIECE,
    BLACK_PAWN = 8,
    BLACK_KNIGHT,
    BLACK_BISHOP,
    BLACK_ROOK,
    BLACK_QUEEN,
    BLACK_KING,
};
inline constexpr int PIECE_INDEX_COUNT = 14;

constexpr Piece make_piece(Color c, PieceType t) { return Piece((c << 3) | t); }
constexpr Color color_of(Piece p) { return Color(p >> 3); }
constexpr PieceType type_of(Piece p) { return PieceType(p & 7); }

// clang-format off
enum Square : std::uint8_t {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    NO_SQUARE
};
// clang-format on

constexpr int file_of(Square s) { return s & 7; }
constexpr int rank_of(Square s) { return s >> 3; }
constexpr Square make_square(int file, int rank) { return Square(rank * 8 + file); }
// The square as seen from `c`'s side of the board: a1 for White is a8 for Black.
constexpr Square relative_square(Color c, Square s) { return Square(s ^ (c * 56)); }
constexpr int relative_rank(Color c, Square s) { return rank_of(s) ^ (c * 7); }

using CastlingRights = std::uint8_t;
inline constexpr CastlingRights WHITE_KING_SIDE = 1;
inline constexpr CastlingRights WHITE_QUEEN_SIDE = 2;
inline constexpr CastlingRights BLACK_KING_SIDE = 4;
inline constexpr CastlingRights BLACK_QUEEN_SIDE = 8;
inline constexpr CastlingRights NO_CASTLING = 0;
inline constexpr CastlingRights ALL_CASTLING = 15;
constexpr CastlingRights castling_right(Color c, bool king_side) {
    return CastlingRights((king_side ? WHITE_KING_SIDE : WHITE_QUEEN_SIDE) << (2 * c));
}

// "e4" for E4; "-" for NO_SQUARE.
[[nodiscard]] std::string square_name(Square s);
// "e4" -> E4; nothing for anything else (letter case matters: files are a..h).
[[nodiscard]] std::optional<Square> parse_square(std::string_view text);

// FEN letters: "PNBRQK" for White, "pnbrqk" for Black; NO_PIECE is '.'.
[[nodiscard]] char piece_char(Piece p);
// NO_PIECE for a letter that names no piece.
[[nodiscard]] Piece piece_from_char(char c);

}  // namespace kx::chess
