#pragma once
// The rules of the play loop that need neither an engine nor a window: the generation counter
// that voids stale answers, how an answer from the search worker is judged, the MOVE NOW key's
// caption and action, and the texts the loop shows.
//
// Pure; the user-interface thread owns every value here. A search worker only carries the
// generation it was started in back inside its EngineResult.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/game/search_settings.h"

namespace kx {

inline constexpr int ENGINE_POLL_MS = 50;
// The engine output display is refreshed at most this often while a search runs.
inline constexpr int LIVE_PANEL_INTERVAL_MS = 250;

inline constexpr std::string_view ENGINE_THINKING_STATUS = "ENGINE THINKING";
inline constexpr std::string_view MOVE_NOW_STATUS = "MOVE NOW";
inline constexpr std::string_view ENGINE_ERROR_STATUS = "ENGINE ERROR";
inline constexpr std::string_view NO_MOVE_NOTE_STATUS =
    "NO MOVE: THIS COMPUTER CANNOT TAKE MOVES BACK, START A NEW GAME";
inline constexpr std::string_view ENGINE_TIMEOUT_STATUS = "ENGINE TIMEOUT - MOVE NOT RETURNED";
inline constexpr std::string_view NEW_GAME_STATUS = "NEW GAME: WHITE TO MOVE";
inline constexpr std::string_view SIDES_SWITCHED_STATUS = "ENGINE PLAYS YOUR MOVE, SIDES SWITCHED";

inline constexpr std::string_view ENGINE_MOVE_CAPTION = "ENGINE MOVE";
inline constexpr std::string_view MOVE_NOW_CAPTION = "MOVE NOW";

// Raised by every event after which a running search or a held move no longer applies (new
// game, loaded game or position, setup, take back, resign, change of sides, another engine).
// Searches are not cancelled by a raise; their answers are dropped.
class GenerationCounter {
public:
    [[nodiscard]] std::uint64_t value() const { return value_; }
    std::uint64_t raise() { return ++value_; }
    [[nodiscard]] bool is_current(std::uint64_t generation) const { return generation == value_; }

private:
    std::uint64_t value_ = 0;
};

// What a search worker hands back.
struct EngineResult {
    std::uint64_t generation = 0;
    std::optional<std::string> move;  // UCI text; nothing when the engine gave none
    std::int64_t wall_ms = 0;
    SearchSettings settings;
    std::optional<std::string> error;
};

enum class ResultVerdict {
    stale,    // drop it; the turn is weighed again for the new situation
    error,    // the turn ends; MOVE NOW tries again
    no_move,  // the turn ends
    play,     // hold it for the thinking time, then make it
};

// In that order of precedence. The texts engines send for "no move" count as none.
[[nodiscard]] ResultVerdict judge_engine_result(const EngineResult& result, const GenerationCounter& generation);

// How long an answer still waits: the thinking target less the search's own time.
[[nodiscard]] constexpr std::int64_t hold_ms(std::int64_t target_ms, std::int64_t wall_ms) {
    return target_ms > wall_ms ? target_ms - wall_ms : 0;
}

// The log line for an emulated computer that could not take the position.
[[nodiscard]] std::string no_move_log_line(std::string_view engine_label, std::string_view note);

// The state the MOVE NOW key is weighed against.
struct PlayState {
    bool coach_question = false;  // the coach's question stands
    bool analysis_on = false;
    bool move_held = false;       // an answer waits out its thinking time
    bool search_running = false;  // the play loop's search worker runs
    bool engine_turn = false;
    bool human_vs_engine = true;
    bool user_to_move = true;
    bool game_over = false;
    bool replay = false;
    bool setup = false;
};

// "ENGINE MOVE" when pressing it would hand the user's turn to the engine, else "MOVE NOW".
[[nodiscard]] std::string_view move_now_caption(const PlayState& state);

enum class MoveNowAction {
    answer_coach_no,  // the held reply is played
    play_held_move,   // at once, without the rest of its thinking time
    stop_search,      // the answer then comes without a thinking delay
    switch_sides,     // the engine plays the side to move
    engine_turn,      // weigh the turn again
};

struct MoveNowPlan {
    bool stop_analysis = false;  // silently, before the action
    MoveNowAction action = MoveNowAction::engine_turn;
};

[[nodiscard]] MoveNowPlan move_now_plan(const PlayState& state);

// RESIGN is ignored when the game is over, during a replay and before the first move.
[[nodiscard]] constexpr bool resign_allowed(bool game_over, bool replay, int moves_made) {
    return !game_over && !replay && moves_made > 0;
}

struct MessageText {
    std::string_view title;
    std::string text;
};

// `engine_label` as the engine is called; `control_text` as engine_control_text gives it.
[[nodiscard]] MessageText resigned_message(std::string_view engine_label, std::string_view control_text);
// Only a checkmate is announced.
[[nodiscard]] MessageText checkmate_message(bool user_won, std::string_view engine_label,
                                            std::string_view control_text);

}  // namespace kx
