/*
 * Checks how clicks on board squares become a decision: ignore, select, try a move, ask for a
 * promotion piece, or refuse. Each test gives decide_click a game, the square selected so far and
 * the clicked square, then compares the returned ClickDecision. The games are const, so what a
 * click leads to shows up in that return value alone.
 */
#include "core/game/move_input.h"

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/game/chess_game.h"

namespace kx {
namespace {

using namespace chess;

// The FEN must be readable, because the result is dereferenced unchecked. The starting FEN is
// taken after the board is replaced, so both describe the same position.
ChessGame game_at(const char* fen) {
    ChessGame game;
    game.board = *read_fen(fen, FenMode::TOLERANT).value;
    game.initial_fen = game.fen();
    return game;
}

TEST(MoveInput, TheFirstClickSelectsOnlyWhereALegalMoveStarts) {
    const ChessGame game;
    const struct {
        Square clicked;
        ClickAction action;
    } cases[] = {
        {E2, ClickAction::select},  {G1, ClickAction::select},  {E1, ClickAction::nothing},  // boxed in
        {E4, ClickAction::nothing}, {E7, ClickAction::nothing},                              // the other side's piece
        {A1, ClickAction::nothing},
    };
    for (const auto& c : cases) {
        const ClickDecision d = decide_click(game, std::nullopt, c.clicked);
        EXPECT_EQ(d.action, c.action) << square_name(c.clicked);
        // The clicked square comes back even when the action is nothing.
        EXPECT_EQ(d.to, c.clicked);
    }
}

TEST(MoveInput, TheSecondClickIsTheTarget) {
    const struct {
        const char* fen;
        Square selected, clicked;
        ClickAction action;
        const char* why;
    } cases[] = {
        {START_FEN.data(), E2, E4, ClickAction::try_move, "a legal move"},
        {START_FEN.data(), E2, E5, ClickAction::refused, "no such move"},
        {START_FEN.data(), E2, E2, ClickAction::refused, "the selected square again"},
        {START_FEN.data(), E2, D2, ClickAction::refused, "another piece of one's own"},
        {START_FEN.data(), E4, E5, ClickAction::refused, "a selection without a piece"},
        {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", D2, A1, ClickAction::refused, "a pawn to the first rank: no prompt"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", B7, A8, ClickAction::promotion_prompt, "a pawn takes the rook on a8"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", B7, B8, ClickAction::promotion_prompt, "a pawn steps to b8"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", B7, C8, ClickAction::refused, "no capture on c8"},
        {"4k3/8/8/8/8/8/6p1/4K3 b - - 0 1", G2, G1, ClickAction::promotion_prompt, "Black promotes on the first rank"},
        {"4k3/r5PK/8/8/8/8/8/8 w - - 0 1", G7, G8, ClickAction::refused, "the pawn is pinned"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", A1, A8, ClickAction::try_move, "a rook to the last rank"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", E1, G1, ClickAction::try_move, "castling"},
    };
    // Rows that differ in one detail separate the rules. The pawn from g7 to g8 would uncover its
    // king on h7 to the rook on a7, so legality is settled before any prompt appears; the rook
    // from a1 to a8 shows that reaching the last rank prompts only for a pawn.
    for (const auto& c : cases) {
        const ChessGame game = game_at(c.fen);
        const ClickDecision d = decide_click(game, c.selected, c.clicked);
        // The whole decision is compared, so a refusal must also report both squares unchanged.
        EXPECT_EQ(d, (ClickDecision{c.action, c.selected, c.clicked})) << c.why;
    }
}

TEST(MoveInput, SquaresOutsideTheBoardAreIgnored) {
    const ChessGame game;
    EXPECT_EQ(decide_click(game, std::nullopt, NO_SQUARE).action, ClickAction::nothing);
    EXPECT_EQ(decide_click(game, E2, NO_SQUARE).action, ClickAction::nothing);
    // An off-board selection counts as no selection, so this is a first click on e2.
    EXPECT_EQ(decide_click(game, NO_SQUARE, E2).action, ClickAction::select);
}

}  // namespace
}  // namespace kx
