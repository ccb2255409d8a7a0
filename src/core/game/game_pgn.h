#pragma once
// The game on the board as a PGN file holds it: the roster tags, the loaded game's headers, SetUp and
// FEN for a game that starts elsewhere, the clock's TimeControl, every move from the start, and the
// result the game really came to.
//
// Pure functions; any thread.

#include <map>
#include <optional>
#include <string>

#include "core/chess/types.h"
#include "core/game/chess_game.h"

namespace kx {

// "1-0", "0-1", "1/2-1/2" for a game that is over, by how it ended ("*" while it goes on). A
// resignation is the user's, who plays `user_side`.
[[nodiscard]] std::string game_result(const ChessGame& game, chess::Color user_side);

struct GamePgnSource {
    const ChessGame& game;
    const std::map<std::string, std::string>& headers;  // the loaded game's tags
    std::optional<std::string> time_control;            // the PGN text of the clock in force
    chess::Color user_side = chess::WHITE;
};

// The PGN text ending with a line feed. A finished game's Result follows how it ended, over a "*"
// or a missing Result in the headers. Throws std::invalid_argument("Illegal move in game history:
// {move}") for a move that is not legal where it stands.
[[nodiscard]] std::string game_pgn_text(const GamePgnSource& source);

}  // namespace kx
