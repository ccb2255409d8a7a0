#pragma once
// What the console writes around the board whenever it is redrawn: the status line and the state
// of the CONTINUE key, the engine's role in the LCD header, the game header lines and the move
// list's rows. Pure; the controller gathers the state on the user-interface thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/game/chess_game.h"

namespace kx {

struct BoardSituation {
    std::optional<std::pair<int, int>> replay{};  // (shown ply, total plies) while a replay is on
    bool game_over = false;
    GameStatus game_status = GameStatus::ready;
    bool match_running = false;
    bool engine_turn = false;  // the engine's turn runs
    bool white_to_move = true;
    bool coach_question = false;
};

enum class ContinueKey { enabled, disabled, unchanged };

struct BoardStatus {
    std::string text;
    ContinueKey continue_key = ContinueKey::disabled;
};

// The first condition that holds, in the order replay, game over, match, engine's turn, coach, else
// the side to move.
[[nodiscard]] BoardStatus board_status(const BoardSituation& situation);

struct EngineRoleSituation {
    bool match_on_display = false;
    bool analysis_on = false;
    bool human_vs_human = false;
    bool engine_plays_white = false;
    bool engine_turn = false;
};
// "MATCH", "ANALYSIS", "STANDBY", "PLAYING WHITE" or "BLACK READY" and the like.
[[nodiscard]] std::string engine_role(const EngineRoleSituation& situation);

// "WHITE: {White}  /  BLACK: {Black}" and, with an Event or a Result, a second line of both; empty
// without headers.
[[nodiscard]] std::string game_header_text(const std::map<std::string, std::string>& headers);

struct MoveListRow {
    std::string number;  // right-aligned in two places, then "." and a tab
    std::string white;
    std::optional<std::string> black;
    int first_ply = 1;  // White's move; Black's is first_ply + 1
};
// One row per move pair; a game that starts with Black to move opens with "..." for White.
[[nodiscard]] std::vector<MoveListRow> move_list_rows(const std::vector<std::string>& san_history,
                                                      bool starts_with_black = false, int first_move_number = 1);

}  // namespace kx
