#include "core/game/move_input.h"

#include "core/chess/movegen.h"
#include "core/game/chess_game.h"

namespace kx {

namespace {

bool _starts_legal_move(const chess::Board& board, chess::Square square) {
    for (const chess::Move m : chess::generate_legal(board))
        if (m.from() == square) return true;
    return false;
}

}  // namespace

ClickDecision decide_click(const ChessGame& game, std::optional<chess::Square> selected, chess::Square clicked) {
    const chess::Board& board = game.board;
    if (clicked >= chess::NO_SQUARE) return {};
    if (!selected || *selected >= chess::NO_SQUARE) {
        const bool selectable = _starts_legal_move(board, clicked);
        return {selectable ? ClickAction::select : ClickAction::nothing, chess::NO_SQUARE, clicked};
    }
    const chess::Square from = *selected;
    bool promotes = false, moves = false;
    for (const chess::Move m : chess::generate_legal(board)) {
        if (m.from() != from || m.to() != clicked) continue;
        if (m.promotion_type() == chess::QUEEN) promotes = true;
        if (m.kind() != chess::MoveKind::PROMOTION) moves = true;
    }
    const bool pawn = chess::type_of(board.piece_on(from)) == chess::PAWN;
    const bool edge_rank = chess::rank_of(clicked) == 0 || chess::rank_of(clicked) == 7;
    if (pawn && edge_rank && promotes) return {ClickAction::promotion_prompt, from, clicked};
    return {moves ? ClickAction::try_move : ClickAction::refused, from, clicked};
}

}  // namespace kx
