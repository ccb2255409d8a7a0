#pragma once
// The two-click move input: what a click on a square means, given the game and the square clicked
// before. The first click selects a square a legal move starts from; the second is the target. A pawn
// reaching the first or last rank asks which piece it becomes (when a queen promotion there is legal);
// any other target is a move to try, or refused when no legal move goes there, which also covers a
// second click on the selected square or on another piece of one's own.
//
// Only the decision: the controller shows the prompt, makes the move and clears or sets the selection.
// Pure; any thread.

#include <optional>

#include "core/chess/types.h"

namespace kx {

class ChessGame;

enum class ClickAction {
    select,            // the clicked square becomes the selection
    nothing,           // no selection and no legal move starts here: ignore the click
    promotion_prompt,  // ask for the promotion piece, then move from -> to with it
    try_move,          // move from -> to without promotion
    refused,           // no such move: clear the selection
};

struct ClickDecision {
    ClickAction action = ClickAction::nothing;
    chess::Square from = chess::NO_SQUARE;  // the selected square, for the last three actions
    chess::Square to = chess::NO_SQUARE;    // the clicked square
    bool operator==(const ClickDecision&) const = default;
};

[[nodiscard]] ClickDecision decide_click(const ChessGame& game, std::optional<chess::Square> selected,
                                         chess::Square clicked);

}  // namespace kx
