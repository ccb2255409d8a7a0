#pragma once
// The game the console shows: the position, where the game started, the moves made since (UCI and
// SAN), the last move and whether the game is over, with its status.
//
// A plain record: the controller reads and writes the fields directly when it loads, replays,
// resigns or runs out of time. Invariants kept by the operations: move_history and san_history have
// the same length and name the same moves; outside a replay, board is initial_fen with
// move_history made on it. Knows the rules only through the rules library; no timing, engines or
// drawing. Not thread-safe: the UI thread owns it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/move.h"

namespace kx {

// How the game stands. Saved and shown only through game_status_text.
enum class GameStatus {
    ready,        // before the first new game
    new_game,
    playing,
    checkmate,
    stalemate,
    insufficient_material,
    seventy_five_moves,
    fifty_moves,  // only an engine match ends a game on a claimable draw
    repetition,
    resigned,
    white_time_expired,
    black_time_expired,
    position_ready,  // a game begun from a set-up position, before its first move
};

// "Ready", "New game", "Playing", "Checkmate", "Stalemate", "Draw by insufficient material",
// "Draw by 75-move rule", "Draw by 50-move rule", "Draw by repetition", "Resigned", "White time expired", "Black time expired",
// "Position ready".
[[nodiscard]] std::string_view game_status_text(GameStatus status);

class ChessGame {
public:
    ChessGame();

    chess::Board board;
    std::string initial_fen;
    std::vector<std::string> move_history;  // UCI texts
    std::vector<std::string> san_history;   // SAN texts as written when each move was made
    std::optional<chess::Move> last_move;
    bool game_over = false;
    GameStatus status = GameStatus::ready;

    // A new standard start position; status new_game.
    void reset();

    // `from_square`, `to_square` are names such as "e2"; `promotion` is "", "q", "r", "b" or "n".
    // Refused (false, nothing changes) when the game is over, the joined text is not a UCI move or
    // the move is not legal.
    [[nodiscard]] bool make_human_move(std::string_view from_square, std::string_view to_square,
                                       std::string_view promotion);
    // Refused (false, nothing changes) when the game is over (a late engine move must not undo a
    // loss on time or a resignation), the text is empty, not a UCI move ("0000" and "(none)" are
    // not), or not legal.
    [[nodiscard]] bool make_engine_move(std::string_view uci_move);
    // Unmakes the last move; false when there is none. The status is refreshed, so a game that was
    // over continues when the position allows it.
    bool take_back();

    // True when a legal move of the side to move starts on `square` (a name such as "e2").
    [[nodiscard]] bool is_square_selectable(std::string_view square) const;
    [[nodiscard]] std::string fen() const;

    // Sets status and game_over from the board: checkmate, stalemate, insufficient material, the
    // 75-move rule, fivefold repetition, else playing.
    void refresh_status();

private:
    bool make(chess::Move m);
};

}  // namespace kx
