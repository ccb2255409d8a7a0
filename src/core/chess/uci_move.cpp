#include "core/chess/uci_move.h"

#include "core/chess/movegen.h"

namespace kx::chess {

namespace {
constexpr std::string_view PROMOTION_LETTERS = "nbrq";  // indexed by type - KNIGHT
}

std::string to_uci(Move m) {
    if (m.is_none()) return "0000";
    std::string text = square_name(m.from()) + square_name(m.to());
    if (m.kind() == MoveKind::PROMOTION) text += PROMOTION_LETTERS[m.promotion_type() - KNIGHT];
    return text;
}

bool is_uci_move_text(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return false;
    if (!parse_square(text.substr(0, 2)) || !parse_square(text.substr(2, 2))) return false;
    return text.size() == 4 || PROMOTION_LETTERS.find(text[4]) != std::string_view::npos;
}

std::optional<Move> parse_uci_move(const Board& board, std::string_view text) {
    if (!is_uci_move_text(text)) return std::nullopt;
    const Square from = *parse_square(text.substr(0, 2));
    const Square to = *parse_square(text.substr(2, 2));
    const PieceType promotion = text.size() == 5 ? PieceType(PROMOTION_LETTERS.find(text[4]) + KNIGHT) : NO_PIECE_TYPE;
    for (const Move m : generate_legal(board))
        if (m.from() == from && m.to() == to && m.promotion_type() == promotion) return m;
    return std::nullopt;
}

}  // namespace kx::chess
