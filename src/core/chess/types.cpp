#include "core/chess/types.h"

namespace kx::chess {

namespace {
constexpr std::string_view FEN_PIECE_LETTERS = "PNBRQK.?pnbrqk";
}

std::string square_name(Square s) {
    if (s >= NO_SQUARE) return "-";
    return {char('a' + file_of(s)), char('1' + rank_of(s))};
}

std::optional<Square> parse_square(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return std::nullopt;
    return make_square(text[0] - 'a', text[1] - '1');
}

char piece_char(Piece p) { return p < PIECE_INDEX_COUNT && p != 7 ? FEN_PIECE_LETTERS[p] : '.'; }

Piece piece_from_char(char c) {
    const auto at = FEN_PIECE_LETTERS.find(c);
    if (at == std::string_view::npos || c == '.' || c == '?') return NO_PIECE;
    return Piece(at);
}

}  // namespace kx::chess
