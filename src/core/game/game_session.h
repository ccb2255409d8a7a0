#pragma once
// The game being played on the console and everything that moves it on: the game itself, the
// engine in use, the generation counter that voids stale answers, the search worker and its result
// queue, the engine's answer held back for a human-like thinking time, the game clock, the engine
// control, the play mode and the user's side.
//
// The keys call the operations below; the window's timers call `poll` every ENGINE_POLL_MS while
// `wants_poll()` and `tick` every CLOCK_TICK_MS while `wants_tick()`. What changed is queued as
// events in the order it happened, for the window to draw (`take_events`).
//
// Threads: everything here runs on the user-interface thread, except the search worker, which
// only talks to the engine adapter it shares and hands its result back through a locked queue.
// Time comes from the injected source, so tests drive the clock and the held move without waiting.
// The destructor stops the search and joins the worker; it does not close the engine.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/base/app_config.h"
#include "core/chess/pgn_game.h"
#include "core/chess/types.h"
#include "core/game/board_follower.h"
#include "core/game/chess_game.h"
#include "core/game/coach.h"
#include "core/game/engine_control.h"
#include "core/game/evaluation_graph.h"
#include "core/game/game_clock.h"
#include "core/game/human_think.h"
#include "core/game/play_loop.h"
#include "core/game/search_settings.h"
#include "core/game/session_engine.h"
#include "core/game/side_search.h"
#include "core/game/time_control.h"

namespace kx {

enum class PlayMode { human_vs_engine, human_vs_human };

inline constexpr std::string_view HUMAN_VS_ENGINE = "Human vs Engine";
inline constexpr std::string_view HUMAN_VS_HUMAN = "Human vs Human";
// As saved under "ui"/"play_mode".
[[nodiscard]] std::string_view play_mode_text(PlayMode mode);
[[nodiscard]] std::optional<PlayMode> play_mode_from_text(std::string_view text);

inline constexpr std::string_view ENGINE_TURN_WAIT_STATUS = "ENGINE TURN - WAIT FOR MOVE";

// What changed, in the order it happened.
struct SessionEvent {
    enum class Kind {
        board_changed,  // the board, status line, game header, move list and engine output are due
        status,         // the status line shows `text`
        move_played,    // a move `from`-`to` was made: beep, light the move indicator, animate it
        clock_changed,  // the clock face is due
        engine_output,  // a search runs: its output is due (at most every LIVE_PANEL_INTERVAL_MS)
        checkmate,      // announced in a box; `user_won` tells who gave the mate
        resigned,       // the user resigned: announced in a box
        indicators,     // the hint's blink or the coach's flash changed: the board and the COACH key are due
        graph_changed,  // the evaluation graph gained a point or was set aside
    };
    Kind kind = Kind::board_changed;
    std::string text{};
    chess::Square from = chess::A1;
    chess::Square to = chess::A1;
    bool user_won = false;
};

inline constexpr int HINT_MS = 4700;
inline constexpr int HINT_BLINK_MS = 320;
inline constexpr int ANALYSIS_DEPTH = 40;
inline constexpr int ANALYSIS_SLICE_MS = 3000;

// What the board shows besides the game: the hint's squares and the coach's better move, each with
// its blink phase.
struct TeachingMarks {
    std::optional<std::pair<chess::Square, chess::Square>> hint;
    bool hint_lit = false;
    std::optional<std::pair<chess::Square, chess::Square>> coach;
    bool coach_lit = false;
};

inline constexpr std::string_view ILLEGAL_POSITION_TEXT =
    "The position is not legal (a king of each side, no king in check on the side not to move).";

class GameSession {
public:
    // `settings_path` is where the engine control is saved (nothing is saved without one).
    GameSession(SessionEngine engine, std::optional<std::filesystem::path> settings_path,
                TimeSource now = steady_time_source(), RandomSource think_random = process_random_source());
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // ---- What the keys do ----
    void new_game(std::optional<chess::Color> human_color = std::nullopt);
    // A move by the user from the board; `promotion` is "", "q", "r", "b" or "n". False (nothing
    // changes) when it is refused.
    bool human_move(chess::Square from, chess::Square to, const std::string& promotion);
    void take_back();
    // MOVE NOW / ENGINE MOVE.
    void move_now();
    void resign();
    void change_sides();

    // ---- Games from files and the replay ----
    // A loaded game: its start, its main line, its tags; it opens as a replay at its end.
    void load_game(const chess::PgnGame& pgn);
    // The position becomes the start of a new game without moves. The refusal's text when the rules
    // do not accept it (nothing changes then).
    [[nodiscard]] std::optional<std::string> start_from_position(const chess::Board& board);
    // The position after `moves` half-moves (limited to the game), with the board clicks off until
    // the replay ends; nothing when the game has no moves.
    void show_replay_position(int moves);
    // The replay keys: from the position shown, or from the end of a finished game; a live game's
    // keys do nothing. `jump_replay` shows the start (0) or, with nothing, the last move.
    void step_replay(int delta);
    void jump_replay(std::optional<int> position);
    // CONTINUE: the game goes on against the engine from the position shown, the user playing `side`;
    // the moves after it are dropped for good. Nothing outside a replay. The caller puts the level or
    // the clock in force first.
    void play_from_here(chess::Color side);
    [[nodiscard]] std::optional<int> replay_position() const { return replay_; }

    // ---- Position setup: the game's board becomes an editing board ----
    // Leaves the live game (search, clock and the engine's turn end) and keeps the game as it stands,
    // for `cancel_setup`. Nothing when setup is on. While it is on, nothing plays on the board.
    void enter_setup();
    [[nodiscard]] bool in_setup() const { return before_setup_.has_value(); }
    // The board being edited; after each change `setup_edited` (no last move; a redraw, then `status`).
    [[nodiscard]] chess::Board& setup_board() { return game_.board; }
    void setup_edited(std::string_view status = {});
    // The game exactly as it stood when setup began; setup ends.
    void cancel_setup();
    // A game from the board without moves or headers, against the engine, the user playing `side`;
    // the engine moves at once when it is its turn. False (setup goes on) when the rules do not
    // accept the position. The caller puts the clock in force first.
    bool commit_setup(chess::Color side);
    // YOU PLAY: the user's colour at once.
    void set_user_side(chess::Color side);
    // The engine plays when it is its turn in Human vs Engine and the game is not over.
    void maybe_engine_turn();
    // A Quellon level name; unknown names are ignored. Saved.
    void set_level(const std::string& level);
    // A time control label (or CUSTOM... with the custom spec in force); saved unless told not to.
    void set_time_control(const std::string& label, bool save = true);
    void set_custom_time_control(std::optional<CustomTimeControl> custom) { custom_time_control_ = std::move(custom); }
    void set_engine_control(const EngineControl& control) { engine_control_ = control; }
    // ENGINE SETTINGS: the control in force and saved; status "ENGINE CONTROL: {mode}", then a redraw.
    void apply_engine_control(const EngineControl& control);
    // A mode chosen while a match holds the board replaces the one the match would bring back.
    void set_play_mode(PlayMode mode) {
        mode_ = mode;
        mode_before_match_.reset();
    }
    // Replaces the thinking-time dice (tests).
    void set_think_random(RandomSource random) { think_random_ = std::move(random); }
    // The saved engine control, as read at start-up.
    void restore_engine_control(const Json& ui);
    void restore_game_clock(const Json& ui);
    // Asks for a redraw of everything the board shows (a view option changed).
    void refresh();
    // The status line shows `text`, after what was reported before it.
    void announce(std::string_view text) { _status(text); }
    // A started engine takes over: the old one's search and held move are void, it is closed, and the
    // new one waits for the user's next action. The status then names the new engine.
    void install_engine(SessionEngine engine);
    // The saved engine in use is now this entry (renamed, or its values saved under a new name).
    void set_engine_entry(std::optional<EngineSpec> entry);

    // ---- The engine as a teacher: hints, the coach, analysis ----
    // HINT: the engine's move for the position shown blinks on the board for HINT_MS.
    void hint_move();
    // COACH: on or off, saved; off answers a standing question with NO.
    void toggle_coach();
    void restore_coach(const Json& ui);
    // The YES and NO keys: the standing question's answer, or "NOTHING TO ANSWER".
    void answer_yes();
    void answer_no();
    // ANALYZE: the engine analyses whatever the board shows until it is pressed again.
    void analyze_position();
    // Quiet stops leave the status line alone.
    void stop_analysis(bool quiet);
    [[nodiscard]] bool coach_enabled() const { return coach_enabled_; }
    [[nodiscard]] bool analysis_on() const { return analysis_on_; }
    // The evaluation graph of the game on the board, once analysis over its replay has searched a
    // position of it; nothing for another game. Analysis over a replay or a finished game searches
    // every position of it briefly (the one shown first) before it settles on the one shown.
    [[nodiscard]] const EvaluationGraph* evaluation_graph() const;
    // The position the board shows, in half-moves from the start.
    [[nodiscard]] int shown_position() const {
        return replay_.value_or(static_cast<int>(game_.move_history.size()));
    }
    [[nodiscard]] bool coach_question_stands() const { return !question_.empty(); }
    // The LCD's question (the coach's), and the coach's verdict once the question is answered NO.
    [[nodiscard]] const std::vector<std::string>& display_question() const { return question_; }
    [[nodiscard]] const std::vector<std::string>& coach_notice() const { return coach_notice_; }
    [[nodiscard]] TeachingMarks teaching_marks() const;

    // ---- An engine match shown on the board (game_session_match.cpp) ----
    // The match's runner lives elsewhere; the session only shows its game and keeps the play loop
    // off the board while it runs.
    enum class BoardClaim {
        take_back,  // TAKEBACK stops a running match
        new_board,  // a new game, an opened game or position, or setup: the match panel closes
    };
    // Called before the board is taken from a match (whether one is shown or not), so that the
    // match gives it up first.
    void set_board_claim_hook(std::function<void(BoardClaim)> hook) { board_claim_hook_ = std::move(hook); }
    // A match game starts on the board: the standard position with these headers; search, analysis,
    // hint, replay and the game clock stop, and the game clock is shown again after a match clock; the play mode is remembered (unless one is already) and
    // becomes Human vs Human. Until `end_match_game`, only `play_match_move` moves the pieces.
    void begin_match_game(std::map<std::string, std::string> headers);
    // A move of the match game, as the runner played it; false when the game refuses it.
    bool play_match_move(const std::string& uci);
    // Both remaining times of a match clock on the clock face.
    void show_match_clock(std::int64_t white_ms, std::int64_t black_ms);
    // The match game ended: the header Result, and unless it is "*" the game is over with the status
    // `reason` ("CHECKMATE", "WHITE LOST ON TIME" ...) names; the game clock is shown again. Nothing
    // when no match game runs.
    void end_match_game(const std::string& result, const std::string& reason);
    // The match is over (finished, stopped or failed): no match game runs any more, the game clock
    // comes back, and the remembered play mode returns. The engine does not move by itself.
    void leave_match();
    [[nodiscard]] bool match_running() const { return match_running_; }

    // ---- A physical board that follows the game ----
    // Told of every change of the position, the engine's moves and the teaching marks; null for none.
    void set_board_follower(BoardFollower* follower) { board_follower_ = follower; }

    // ---- What the window's timers call ----
    void poll();
    void tick();
    [[nodiscard]] bool wants_poll() const {
        return search_active_ || held_move_.has_value() || hint_search_.running() || analysis_search_.running() ||
               hint_until_ms_ != 0 || coach_flash_since_ms_ != 0;
    }
    [[nodiscard]] bool wants_tick() const { return clock_ticking_; }
    // Without a clock the move stopwatch is shown; its face is redrawn every CLOCK_TICK_MS.
    [[nodiscard]] bool stopwatch_shown() const { return stopwatch_shown_; }

    [[nodiscard]] std::vector<SessionEvent> take_events();

    // Ends the search, joins the worker and closes the engine.
    void shut_down();

    // ---- State, for drawing ----
    [[nodiscard]] ChessGame& game() { return game_; }
    [[nodiscard]] const ChessGame& game() const { return game_; }
    [[nodiscard]] const SessionEngine& engine() const { return engine_; }
    [[nodiscard]] std::string engine_label() const { return engine_.label(); }
    // The engine control in words, as the clock face and the messages show it.
    [[nodiscard]] std::string engine_control_text() const;
    [[nodiscard]] const EngineControl& engine_control() const { return engine_control_; }
    [[nodiscard]] const std::optional<CustomTimeControl>& custom_time_control() const { return custom_time_control_; }
    [[nodiscard]] const GameClock& clock() const { return clock_; }
    [[nodiscard]] PlayMode play_mode() const { return mode_; }
    [[nodiscard]] chess::Color user_side() const { return user_side_; }
    [[nodiscard]] bool user_to_move() const;
    [[nodiscard]] bool engine_turn_running() const { return engine_turn_running_; }
    [[nodiscard]] bool engine_search_active() const { return search_active_; }
    [[nodiscard]] bool move_held() const { return held_move_.has_value(); }
    [[nodiscard]] PlayState play_state() const;
    [[nodiscard]] const std::map<std::string, std::string>& game_headers() const { return game_headers_; }

private:
    struct GameBeforeSetup {
        ChessGame game;
        std::map<std::string, std::string> headers;
        std::optional<int> replay;
    };
    struct HeldMove {
        std::string move;
        std::uint64_t generation = 0;
        std::int64_t due_ms = 0;
    };

    void _engine_move();
    void _handle_result(EngineResult result);
    void _finish_engine_move(const std::string& move, std::uint64_t generation);
    void _end_engine_turn();
    void _stop_running_search();
    void _engine_new_game();
    void _announce_result();
    void _save_engine_control();
    // Raises the generation, stops the search and the clock, ends the engine's turn.
    void _leave_live_game();
    [[nodiscard]] std::optional<int> _replay_start() const;
    void _start_clock();
    void _stop_clock();
    void _finish_clock_move(chess::Color moving);
    void _lose_on_time(chess::Color side);
    void _board_changed();
    void _move_played(chess::Square from, chess::Square to);
    void _emit(SessionEvent::Kind kind) { events_.push_back(SessionEvent{kind}); }
    void _tell_board_game_changed() {
        if (board_follower_) board_follower_->game_changed();
    }
    void _claim_board(BoardClaim claim) {
        if (board_claim_hook_) board_claim_hook_(claim);
    }

    // The teacher's part of the play loop (game_session_teacher.cpp).
    // How the engine would search for the side to move, and that search of the position shown (a
    // replay's with only the moves that led to it).
    [[nodiscard]] SearchSettings _search_settings() const;
    [[nodiscard]] SearchRequest _search_request(const SearchSettings& settings) const;
    // The board after the game's first `moves` half-moves and the last of them; nothing when the
    // record does not replay.
    struct ReplayedBoard {
        chess::Board board;
        std::optional<chess::Move> last_move;
    };
    [[nodiscard]] std::optional<ReplayedBoard> _board_after(std::size_t moves) const;
    void _poll_teacher(std::int64_t now);
    void _show_hint(const std::string& move);
    void _clear_hint();
    void _remember_coach_expectation();
    // True while the question stands: the reply is held until YES or NO.
    bool _coach_check(const std::string& move, std::uint64_t generation);
    void _coach_take_back();
    void _coach_play_on();
    void _withdraw_question();
    void _forget_coach();
    void _follow_analysis();
    void _start_analysis_slice();
    void _analysis_slice_ended(SideSearchResult result);
    // The position the next slice searches for the graph: the one shown unless it was searched, else
    // the next one not yet searched; nothing once all are, or outside a replay or a finished game.
    [[nodiscard]] std::optional<int> _next_graph_position();
    void _start_graph_slice(int position);
    void _status(std::string_view text) {
        events_.push_back(SessionEvent{SessionEvent::Kind::status, std::string(text)});
    }

    SessionEngine engine_;
    std::optional<std::filesystem::path> settings_path_;
    TimeSource now_;
    RandomSource think_random_;

    ChessGame game_;
    std::map<std::string, std::string> game_headers_;
    EngineControl engine_control_;
    std::optional<CustomTimeControl> custom_time_control_;
    GameClock clock_;
    bool clock_ticking_ = false;
    bool stopwatch_shown_ = false;
    PlayMode mode_ = PlayMode::human_vs_engine;
    std::optional<int> replay_;
    std::optional<GameBeforeSetup> before_setup_;
    chess::Color user_side_ = chess::WHITE;

    GenerationCounter generation_;
    bool engine_turn_running_ = false;
    bool search_active_ = false;
    bool move_now_pressed_ = false;
    std::optional<HeldMove> held_move_;
    std::int64_t last_live_refresh_ms_ = 0;
    std::thread search_worker_;
    std::mutex results_mutex_;
    std::deque<EngineResult> results_;

    std::vector<SessionEvent> events_;

    SideSearch hint_search_;
    std::uint64_t hint_generation_ = 0;  // a hint asked before a new game or another engine is void
    std::optional<std::pair<chess::Square, chess::Square>> hint_squares_;
    std::int64_t hint_since_ms_ = 0;
    std::int64_t hint_until_ms_ = 0;  // 0: no hint shown
    bool hint_lit_ = false;

    bool coach_enabled_ = false;
    std::optional<CoachExpectation> coach_expectation_;
    std::vector<std::string> coach_notice_;
    std::optional<HeldMove> coach_held_reply_;
    std::vector<std::string> question_;
    std::optional<std::pair<chess::Square, chess::Square>> coach_squares_;
    std::int64_t coach_flash_since_ms_ = 0;  // 0: not flashing
    bool coach_lit_ = false;

    bool match_running_ = false;
    std::optional<PlayMode> mode_before_match_;
    std::function<void(BoardClaim)> board_claim_hook_;
    BoardFollower* board_follower_ = nullptr;

    bool analysis_on_ = false;
    bool analysis_interrupted_ = false;
    std::string analysis_fen_;  // the position shown when the slice began
    SideSearch analysis_search_;
    std::optional<int> graph_slice_;  // the position the running slice searches for the graph
    EvaluationGraph graph_;
};

}  // namespace kx
