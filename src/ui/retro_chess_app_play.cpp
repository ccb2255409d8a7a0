// The play loop: the engine's turn on a search worker, its answer polled from the user-interface
// thread, dropped when the game moved on, held back for a human-like thinking time and then made;
// MOVE NOW, TAKEBACK, RESIGN, change of sides and a new game; the game clock around it.

#include <QApplication>
#include <chrono>

#include "core/base/diagnostic_log.h"
#include "core/engine/engine_adapter.h"
#include "core/game/human_think.h"
#include "core/game/quellon_levels.h"
#include "render/clock_display.h"
#include "render/palette.h"
#include "ui/board_canvas.h"
#include "ui/clock_window_canvas.h"
#include "ui/console_dialog.h"
#include "ui/game_messages.h"
#include "ui/new_game_dialog.h"
#include "ui/push_button.h"
#include "ui/retro_chess_app.h"

namespace kx {

namespace {

// Turns the chosen settings into search limits by setting a single field: FixedDepth fills depth,
// MoveTime fills movetime_ms, and every other alternative sets own_pace. The fields left alone
// keep the defaults of SearchLimits.
SearchLimits _limits_for(const SearchSettings& settings) {
    SearchLimits limits;
    if (const auto* depth = std::get_if<FixedDepth>(&settings)) {
        limits.depth = depth->depth;
    } else if (const auto* movetime = std::get_if<MoveTime>(&settings)) {
        limits.movetime_ms = static_cast<int>(movetime->ms);
    } else {
        limits.own_pace = true;
    }
    return limits;
}

}  // namespace

void RetroChessApp::_init_play_loop() {
    // Repeats while a search is out: engine_move starts it and _poll_engine_result stops it once
    // an answer has been taken.
    engine_poll_.setInterval(ENGINE_POLL_MS);
    connect(&engine_poll_, &QTimer::timeout, this, [this] { _poll_engine_result(); });
    // Single shot, because a held move is made once. The handler looks at held_move_ first, as
    // _end_engine_turn may have cleared it.
    held_move_timer_.setSingleShot(true);
    connect(&held_move_timer_, &QTimer::timeout, this, [this] {
        if (held_move_) _finish_engine_move(held_move_->move, held_move_->generation);
    });
    // Single shot as well: _clock_tick starts it again only while the clock asks for another tick.
    clock_tick_.setSingleShot(true);
    connect(&clock_tick_, &QTimer::timeout, this, [this] { _clock_tick(); });
    stopwatch_tick_.setInterval(CLOCK_TICK_MS);
    connect(&stopwatch_tick_, &QTimer::timeout, this, [this] { _draw_clock(); });
}

// Both sides are compared with WHITE, so equal answers mean the user is on move. With Black to
// move and a user playing Black, false == false gives true.
bool RetroChessApp::_user_to_move() const {
    return (game_.board.side_to_move() == chess::WHITE) == (user_side_ == chess::WHITE);
}

bool RetroChessApp::_engine_plays_now() const {
    return mode_ == HUMAN_VS_ENGINE && !_user_to_move();
}

// One snapshot of the play loop, from which both the caption of the MOVE NOW key and its action
// are worked out, so the two are judged by the same facts.
PlayState RetroChessApp::_play_state() const {
    PlayState state;
    state.move_held = held_move_.has_value();
    state.search_running = engine_search_active_;
    state.engine_turn = engine_turn_running_;
    state.human_vs_engine = mode_ == HUMAN_VS_ENGINE;
    state.user_to_move = _user_to_move();
    state.game_over = game_.game_over;
    return state;
}

std::string RetroChessApp::_engine_label() const {
    return engine_entry_ ? label(*engine_entry_) : label(engine_path_);
}

std::string RetroChessApp::_engine_control_text() const {
    return engine_control_text(engine_control_, clock_.label(), is_quellon_, engine_entry_ && engine_entry_->own_pace);
}

// Clears the turn flag and the held move together. It does not touch a running search:
// engine_search_active_ stays set until the poll has taken the answer.
void RetroChessApp::_end_engine_turn() {
    engine_turn_running_ = false;
    held_move_timer_.stop();
    held_move_.reset();
}

void RetroChessApp::maybe_engine_turn() {
    // A finished game has no engine's turn: the status line keeps showing how it ended.
    if (!_engine_plays_now() || game_.game_over) return;
    // Set before the redraw, so that _play_state already reports the engine's turn while the board
    // is being refreshed.
    engine_turn_running_ = true;
    refresh_board();
    engine_move();
}

// Starts one search for the side to move and returns at once; the answer arrives through
// engine_results_ and _poll_engine_result. Everything the worker needs is gathered here on the
// user-interface thread, so the worker does not read the game while it changes.
void RetroChessApp::engine_move() {
    if (engine_search_active_) return;  // its answer comes first; a stale one brings the turn back
    // Without an engine the turn is closed again, otherwise engine_turn_running_ would stay set
    // with no answer ever coming.
    if (!engine_) {
        _end_engine_turn();
        set_status(std::string(ENGINE_ERROR_STATUS));
        return;
    }
    _start_clock();
    clock_.stopwatch_begin();
    const chess::Color side = game_.board.side_to_move();
    const SearchSettings settings =
        engine_search_settings({is_quellon_, engine_entry_ && engine_entry_->own_pace}, engine_control_, clock_, side);
    // A FEN says nothing about earlier positions, so the starting position and the moves go along
    // with it.
    SearchRequest request{game_.fen(), _limits_for(settings), GameHistory{game_.initial_fen, game_.move_history}, {}};
    // The number of the game state this search belongs to. Whatever changes the game raises the
    // generation, and the answer is then recognised as stale.
    const std::uint64_t generation = generation_.value();
    engine_search_active_ = true;
    move_now_pressed_ = false;
    set_status(std::string(ENGINE_THINKING_STATUS));
    // Assigning to a std::thread that is still joinable ends the program, and a thread stays
    // joinable after its function has returned until it is joined.
    if (search_worker_.joinable()) search_worker_.join();
    // The engine handle is copied into the worker, so it keeps to the engine it started with even
    // if engine_ is replaced. Of the window it uses only the result queue and its mutex.
    search_worker_ = std::thread([this, engine = engine_, request = std::move(request), generation, settings] {
        EngineResult result;
        result.generation = generation;
        result.settings = settings;
        const auto start = std::chrono::steady_clock::now();
        // An exception leaving a thread function would terminate the program, so a std::exception
        // travels back as text and is handled by the poll.
        try {
            result.move = engine->best_move_from_fen(request);
        } catch (const std::exception& error) {
            result.error = error.what();
        }
        result.wall_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                             .count();
        // Locked only for the push, after the search is over, so the poll never waits for a
        // thinking engine.
        std::lock_guard lock(results_mutex_);
        engine_results_.push_back(std::move(result));
    });
    // Back to the clock's epoch, so the first empty poll normally redraws the engine output
    // without waiting for the interval.
    last_live_refresh_ = {};
    engine_poll_.start();
}

// Runs on each poll timeout and takes at most one result. With none there, it only refreshes the
// live output at its own slower interval; with one, it closes the search and decides what becomes
// of the answer.
void RetroChessApp::_poll_engine_result() {
    std::optional<EngineResult> result;
    {
        std::lock_guard lock(results_mutex_);
        if (!engine_results_.empty()) {
            result = std::move(engine_results_.front());
            engine_results_.pop_front();
        }
    }
    if (!result) {
        const auto now = std::chrono::steady_clock::now();
        if (engine_search_active_ && now - last_live_refresh_ >= std::chrono::milliseconds(LIVE_PANEL_INTERVAL_MS)) {
            last_live_refresh_ = now;
            _render_engine_output();
        }
        return;
    }
    engine_poll_.stop();
    // Cleared before the verdict, because the stale case leads back into engine_move, which
    // returns at once while this flag is set. The join is short: pushing the result is the
    // worker's last step.
    engine_search_active_ = false;
    if (search_worker_.joinable()) search_worker_.join();
    switch (judge_engine_result(*result, generation_)) {
        // The game moved on during the search. A turn requested in the meantime was turned away by
        // engine_move, so it is asked for again here, and maybe_engine_turn decides whether the
        // engine is still to move.
        case ResultVerdict::stale:
            engine_turn_running_ = false;
            maybe_engine_turn();
            return;
        case ResultVerdict::error:
            diagnostic_log("engine search failed: " + result->error.value_or(""));
            _end_engine_turn();
            refresh_board();
            return;
        case ResultVerdict::no_move:
            if (engine_) {
                if (const std::string note = engine_->no_move_note(); !note.empty())
                    diagnostic_log(no_move_log_line(_engine_label(), note));
            }
            _end_engine_turn();
            refresh_board();
            return;
        case ResultVerdict::play:
            break;
    }
    // Stays 0, meaning no thinking time to imitate, after MOVE NOW or outside a game against the
    // engine.
    std::int64_t target = 0;
    if (mode_ == HUMAN_VS_ENGINE && !move_now_pressed_) {
        const chess::Color side = game_.board.side_to_move();
        const bool book = engine_ && engine_->is_book_move();
        const ThinkPosition position = think_position(game_.board, *result->move, game_.last_move, book);
        target = human_think_time_ms(position, think_window(is_quellon_, engine_control_),
                                     think_budget_ms(result->settings, clock_, side), think_random_);
    }
    move_now_pressed_ = false;
    // The generation stays with the move, so it can be compared once more when the hold ends.
    held_move_ = HeldMove{*result->move, result->generation};
    // The time the search really took goes into the hold together with the target. Even a hold of
    // 0 passes through the event loop, so the move is made by the timer's handler and not inside
    // this poll.
    held_move_timer_.start(static_cast<int>(hold_ms(target, result->wall_ms)));
    _update_move_now_label();
}

void RetroChessApp::_finish_engine_move(const std::string& move, std::uint64_t generation) {
    held_move_timer_.stop();
    held_move_.reset();
    // The answer was judged when it arrived; this covers a generation raised since then.
    if (!generation_.is_current(generation)) return;
    // Read before the move is made, as afterwards the other side is to move.
    const chess::Color moving = game_.board.side_to_move();
    _finish_clock_move(moving);
    if (game_.make_engine_move(move)) {
        _beep_after_move();
        if (ui_.board_canvas) ui_.board_canvas->show_move_indicator();
        engine_turn_running_ = false;
        refresh_board();
        if (ui_.board_canvas && game_.last_move)
            ui_.board_canvas->start_move_animation(game_.last_move->from(), game_.last_move->to());
        _show_game_result();
    }
    // Also reached when the move was not accepted, so the turn does not stay marked as running.
    engine_turn_running_ = false;
    _update_move_now_label();
}

// One key with several meanings: move_now_plan picks the action from the same state that gives the
// key its caption.
void RetroChessApp::force_move() {
    const PlayState state = _play_state();
    switch (move_now_plan(state).action) {
        case MoveNowAction::answer_coach_no:  // the coach comes with its own feature
        case MoveNowAction::engine_turn:
            maybe_engine_turn();
            return;
        case MoveNowAction::play_held_move:
            if (held_move_) _finish_engine_move(held_move_->move, held_move_->generation);
            return;
        case MoveNowAction::stop_search:
            // Set before the search is stopped, so the poll finds it and plays the answer without
            // thinking time. The move itself still comes through the poll.
            move_now_pressed_ = true;
            if (engine_ && engine_->stop_search()) set_status(std::string(MOVE_NOW_STATUS));
            return;
        case MoveNowAction::switch_sides:
            set_status(std::string(SIDES_SWITCHED_STATUS));
            change_sides();
            return;
    }
}

// The generation is raised first, so an answer already on its way counts as stale. No engine turn
// is started here; if a search was cut off, its stale answer makes the poll ask for one.
void RetroChessApp::take_back() {
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    if (!game_.take_back()) {
        refresh_board();
        return;
    }
    // True while moves remain; once the history is empty the stopwatch is reset as for a new game.
    clock_.stopwatch_reset(!game_.move_history.empty());
    selected_square_.reset();
    refresh_board();
}

void RetroChessApp::resign_game() {
    if (!resign_allowed(game_.game_over, false, static_cast<int>(game_.move_history.size()))) return;
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    // Set by hand, since no move ends the game here. _show_game_result answers only to
    // "Checkmate", so the resignation is announced below.
    game_.game_over = true;
    game_.status = "Resigned";
    _stop_clock();
    refresh_board();
    show_resigned(this, _engine_label(), _engine_control_text());
}

// If a search was running, engine_move refuses the new turn because the old answer is still due.
// That answer then arrives as stale, and the poll starts the turn for the new sides.
void RetroChessApp::change_sides() {
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    user_side_ = user_side_ == chess::WHITE ? chess::BLACK : chess::WHITE;
    refresh_board();
    maybe_engine_turn();
}

// Without a colour the user keeps the present side. Search and clock are halted before the game is
// reset, and the engine's turn is considered last, on the finished setup.
void RetroChessApp::new_game(std::optional<chess::Color> human_color) {
    generation_.raise();
    _stop_running_search();
    _stop_clock();
    clock_.show_game_clock_again();
    clock_.stopwatch_reset(false);
    game_.reset();
    // After the reset, because it passes the new game's initial_fen to the engine.
    _engine_new_game();
    game_headers_.clear();
    if (ui_.board_canvas) ui_.board_canvas->hide_move_indicator();
    if (human_color) user_side_ = *human_color;
    selected_square_.reset();
    _end_engine_turn();
    refresh_board();
    maybe_engine_turn();
}

void RetroChessApp::_engine_new_game() {
    if (!engine_) return;
    engine_->clear_search();
    _render_engine_output();
    engine_->new_game(game_.initial_fen);
}

// Callers raise the generation first; otherwise the answer of the shortened search would still
// count as current and be played.
void RetroChessApp::_stop_running_search() {
    // A discarded deep search would otherwise hold the engine for minutes; its answer is dropped.
    if (engine_search_active_ && engine_) engine_->stop_search();
}

// Example: the user plays White and Black is mated. Black is to move, _user_to_move gives false,
// and user_won is true.
void RetroChessApp::_show_game_result() {
    if (game_.status != "Checkmate") return;
    // The side to move is the one that is mated.
    const bool user_won = !_user_to_move();
    if (mode_ != HUMAN_VS_ENGINE) return;
    show_checkmate(this, user_won, _engine_label(), _engine_control_text());
}

void RetroChessApp::open_new_game_dialog() {
    NewGameSetup setup;
    setup.human_side = user_side_;
    setup.engine_label = _engine_label();
    setup.quellon = is_quellon_;
    setup.own_pace = engine_entry_ && engine_entry_->own_pace;
    setup.control = engine_control_;
    setup.time_control = clock_.label();
    setup.custom = custom_time_control_;
    const auto choice = ask_new_game(this, setup);
    // A cancelled dialog leaves the game, clock and engine control as they were.
    if (!choice) return;
    if (is_quellon_)
        set_level(choice->control.level);
    else
        engine_control_ = choice->control;
    // Stored before set_time_control, which resolves the label with the help of
    // custom_time_control_.
    if (choice->custom) custom_time_control_ = choice->custom;
    mode_ = HUMAN_VS_ENGINE;
    set_time_control(choice->time_control);
    new_game(choice->human_side);
}

void RetroChessApp::_update_move_now_label() {
    if (ui_.move_now_button) ui_.move_now_button->set_text(std::string(move_now_caption(_play_state())));
}

void RetroChessApp::_beep_after_move() {
    if (options_.beep_level == "OFF") return;
    QApplication::beep();
    // A second beep marks check. With this window as context, the pending beep is dropped if the
    // window is destroyed first.
    if (game_.board.in_check()) QTimer::singleShot(150, this, [] { QApplication::beep(); });
}

// The timers stop first, so no handler acts on a late answer. The search is stopped before the
// join, which would otherwise wait for its full length.
void RetroChessApp::_shutdown_play_loop() {
    generation_.raise();
    engine_poll_.stop();
    held_move_timer_.stop();
    clock_tick_.stop();
    stopwatch_tick_.stop();
    if (engine_) {
        engine_->stop_search();
        engine_->close();
    }
    if (search_worker_.joinable()) search_worker_.join();
}

// ---- The game clock ----

void RetroChessApp::set_time_control(const std::string& label, bool save) {
    const auto [resolved, spec] = time_control_spec_for(label, custom_time_control_);
    if (engine_control_follows_clock(engine_control_, resolved, is_quellon_))
        set_status(std::string(ENGINE_FOLLOWS_CLOCK_STATUS));
    clock_tick_.stop();
    clock_.set_time_control(resolved, spec, !game_.move_history.empty());
    // With a game clock, _clock_tick does the redrawing; without one, the repeating stopwatch tick
    // takes that over.
    if (clock_.has_clock())
        stopwatch_tick_.stop();
    else
        stopwatch_tick_.start();
    refresh_board();
    if (save) _save_engine_control();
}

void RetroChessApp::_save_engine_control() {
    _save_ui_setting("engine_control", engine_control_json(engine_control_, clock_.label(), custom_time_control_));
}

// Each early return keeps the present clock. The custom control is stored before the label is
// resolved, and nothing is saved, as the values have just been read.
void RetroChessApp::_restore_engine_control() {
    const Json settings = _read_engine_config();
    const auto ui = settings.find("ui");
    if (ui == settings.end() || !ui->is_object()) return;
    const SavedClock saved = saved_game_clock(*ui, clock_.label());
    if (saved.log_line) diagnostic_log(*saved.log_line);
    if (!saved.label) return;
    if (saved.custom) custom_time_control_ = saved.custom;
    set_time_control(*saved.label, false);
}

void RetroChessApp::_start_clock() {
    // Starting an active QTimer begins its interval anew and would delay the tick that is due,
    // hence the check.
    if (clock_.start(false) && !clock_tick_.isActive()) clock_tick_.start(CLOCK_TICK_MS);
}

void RetroChessApp::_stop_clock() {
    clock_.stop();
    clock_tick_.stop();
}

void RetroChessApp::_clock_tick() {
    const GameClock::Tick tick = clock_.tick(game_.board.side_to_move(), game_.game_over, false);
    // Handled before the redraw, so the clock face already knows that the game is over.
    if (tick.expired) _lose_on_time(*tick.expired);
    _draw_clock();
    _update_move_now_label();
    if (tick.again) clock_tick_.start(CLOCK_TICK_MS);
}

void RetroChessApp::_finish_clock_move(chess::Color moving) {
    const GameClock::MoveOutcome outcome = clock_.finish_move(moving, false);
    // Time can run out between two ticks, so the end of a move checks for it too.
    if (outcome.expired) _lose_on_time(*outcome.expired);
    _draw_clock();
    if (outcome.tick && !clock_tick_.isActive()) clock_tick_.start(CLOCK_TICK_MS);
}

// `side` is the one whose time ran out. The raised generation makes a running search's answer
// stale, and with game_over set the poll starts no new turn.
void RetroChessApp::_lose_on_time(chess::Color side) {
    game_.game_over = true;
    game_.status = side == chess::WHITE ? "White time expired" : "Black time expired";
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    refresh_board();
}

void RetroChessApp::_draw_clock() {
    if (!ui_.clock_window_canvas) return;
    ClockFaceContext context;
    context.to_move = game_.board.side_to_move();
    context.game_over = game_.game_over;
    context.engine_control_text = _engine_control_text();
    const ClockFace face = clock_.face(context);
    ClockFaceContent content;
    content.white = face.white;
    content.black = face.black;
    content.info = face.info;
    content.scale = clock_scale_;
    content.palette = std::string(clock_display::palette_for_theme(options_.scheme));
    ui_.clock_window_canvas->show_face(content);
}

// ---- Levels ----

void RetroChessApp::set_level(const std::string& level) {
    // An unknown level is ignored: nothing is stored, saved or announced.
    const auto found = find_level(level);
    if (!found) return;
    engine_control_.level = level;
    _save_engine_control();
    set_status(level_status_text(*found));
}

}  // namespace kx
