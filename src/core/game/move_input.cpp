/*
 * Decides a click by comparing it with the legal moves of the game's board, and changes nothing
 * itself. Without a selection it asks whether a move starts on the square; with one, it asks which
 * moves join the two squares.
 */
#include "core/game/move_input.h"

#include "core/chess/movegen.h"
#include "core/game/chess_game.h"

namespace kx {

using namespace chess;

namespace {

bool _starts_legal_move(const Board& board, Square square) {
    for (const Move m : generate_legal(board))
        if (m.from() == square) return true;
    return false;
}

}  // namespace

ClickDecision decide_click(const ChessGame& game, std::optional<Square> selected, Square clicked) {
    const Board& board = game.board;
    // A click off the board gives the default decision, nothing, even while a square is selected.
    if (clicked >= NO_SQUARE) return {};
    if (!selected || *selected >= NO_SQUARE) {
        const bool selectable = _starts_legal_move(board, clicked);
        return {selectable ? ClickAction::select : ClickAction::nothing, NO_SQUARE, clicked};
    }
    const Square from = *selected;
    bool promotes = false, moves = false;
    for (const Move m : generate_legal(board)) {
        if (m.from() != from || m.to() != clicked) continue;
        if (m.promotion_type() == QUEEN) promotes = true;
        // Promotions are left out, so a pawn is not sent to the last rank as a plain move.
        if (m.kind() != MoveKind::PROMOTION) moves = true;
    }
    const bool pawn = type_of(board.piece_on(from)) == PAWN;
    const bool edge_rank = rank_of(clicked) == 0 || rank_of(clicked) == 7;
    if (pawn && edge_rank && promotes) return {ClickAction::promotion_prompt, from, clicked};
    return {moves ? ClickAction::try_move : ClickAction::refused, from, clicked};
}

}  // namespace kx
