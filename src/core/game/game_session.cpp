#include "core/game/game_session.h"

#include <algorithm>

#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "core/engine/engine_adapter.h"
#include "core/game/quellon_levels.h"
#include "core/game/search_settings.h"

namespace kx {

namespace {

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

std::string_view play_mode_text(PlayMode mode) {
    return mode == PlayMode::human_vs_human ? HUMAN_VS_HUMAN : HUMAN_VS_ENGINE;
}

std::optional<PlayMode> play_mode_from_text(std::string_view text) {
    if (text == HUMAN_VS_ENGINE) return PlayMode::human_vs_engine;
    if (text == HUMAN_VS_HUMAN) return PlayMode::human_vs_human;
    return std::nullopt;
}

GameSession::GameSession(SessionEngine engine, std::optional<std::filesystem::path> settings_path, TimeSource now,
                         RandomSource think_random)
    : engine_(std::move(engine)),
      settings_path_(std::move(settings_path)),
      now_(now),
      think_random_(std::move(think_random)),
      clock_(std::move(now)) {}

GameSession::~GameSession() {
    generation_.raise();
    if ((search_active_ || hint_search_.running() || analysis_search_.running()) && engine_.adapter)
        engine_.adapter->stop_search();
    if (search_worker_.joinable()) search_worker_.join();
    hint_search_.join();
    analysis_search_.join();
}

void GameSession::shut_down() {
    generation_.raise();
    held_move_.reset();
    clock_ticking_ = false;
    stopwatch_shown_ = false;
    if (engine_.adapter) {
        engine_.adapter->stop_search();
        engine_.adapter->close();
    }
    if (search_worker_.joinable()) search_worker_.join();
    search_active_ = false;
    hint_search_.abandon();
    analysis_search_.abandon();
    analysis_on_ = false;
}

std::vector<SessionEvent> GameSession::take_events() { return std::exchange(events_, {}); }

bool GameSession::user_to_move() const {
    return (game_.board.side_to_move() == chess::WHITE) == (user_side_ == chess::WHITE);
}

PlayState GameSession::play_state() const {
    PlayState state;
    state.move_held = held_move_.has_value();
    state.search_running = search_active_;
    state.engine_turn = engine_turn_running_;
    state.human_vs_engine = mode_ == PlayMode::human_vs_engine;
    state.user_to_move = user_to_move();
    state.game_over = game_.game_over;
    state.replay = replay_.has_value();
    state.setup = in_setup();
    state.coach_question = coach_question_stands();
    state.analysis_on = analysis_on_;
    return state;
}

std::string GameSession::engine_control_text() const {
    return kx::engine_control_text(engine_control_, clock_.label(), engine_.is_quellon, engine_.own_pace());
}

void GameSession::refresh() { _board_changed(); }

void GameSession::install_engine(SessionEngine engine) {
    stop_analysis(true);
    _clear_hint();
    _forget_coach();
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    SessionEngine old = std::exchange(engine_, std::move(engine));
    if (old.adapter) old.adapter->close();
    // The old search ends with its engine; its answer is void and must not start the new engine.
    if (search_worker_.joinable()) search_worker_.join();
    search_active_ = false;
    hint_search_.abandon();
    analysis_search_.abandon();
    {
        std::lock_guard lock(results_mutex_);
        results_.clear();
    }
    _emit(SessionEvent::Kind::engine_output);
    _board_changed();
    // After the redraw, which would put the game's own status back.
    _status("ENGINE: " + ascii_upper(engine_label()));
}

void GameSession::set_engine_entry(std::optional<EngineSpec> entry) {
    engine_.entry = std::move(entry);
    _emit(SessionEvent::Kind::engine_output);
}

void GameSession::_board_changed() {
    // A replayed or edited board is no game in progress: its clock must not run.
    if (clock_.has_clock() && !game_.game_over && !replay_ && !in_setup()) _start_clock();
    _emit(SessionEvent::Kind::board_changed);
}

// ---- The engine's turn ----

void GameSession::maybe_engine_turn() {
    // A finished game has no engine's turn: the status line keeps showing how it ended. A replay
    // shows a position without playing on it.
    if (in_setup()) return;
    // While analysis is on the engine does not play: it follows the board.
    if (analysis_on_) return _follow_analysis();
    if (mode_ != PlayMode::human_vs_engine || user_to_move() || game_.game_over || replay_) return;
    engine_turn_running_ = true;
    _board_changed();
    _engine_move();
}

SearchSettings GameSession::_search_settings() const {
    return engine_search_settings({engine_.is_quellon, engine_.own_pace()}, engine_control_, clock_,
                                  game_.board.side_to_move());
}

std::optional<GameSession::ReplayedBoard> GameSession::_board_after(std::size_t moves) const {
    auto start = chess::read_fen(game_.initial_fen);
    if (!start) return std::nullopt;
    ReplayedBoard replayed{*start.value, std::nullopt};
    for (std::size_t i = 0; i < std::min(moves, game_.move_history.size()); ++i) {
        replayed.last_move = chess::parse_uci_move(replayed.board, game_.move_history[i]);
        if (!replayed.last_move) return std::nullopt;
        replayed.board.make_move(*replayed.last_move);
    }
    return replayed;
}

SearchRequest GameSession::_search_request(const SearchSettings& settings) const {
    const std::size_t shown = replay_ ? static_cast<std::size_t>(*replay_) : game_.move_history.size();
    std::vector<std::string> moves(game_.move_history.begin(),
                                   game_.move_history.begin() + static_cast<std::ptrdiff_t>(shown));
    return SearchRequest{game_.fen(), _limits_for(settings), GameHistory{game_.initial_fen, std::move(moves)}, {}};
}

void GameSession::_engine_move() {
    if (search_active_) return;  // its answer comes first; a stale one brings the turn back
    if (!engine_.adapter) {
        _end_engine_turn();
        _status(ENGINE_ERROR_STATUS);
        return;
    }
    _clear_hint();
    // A hint still searching is for a position that is gone; its answer will be dropped.
    if (hint_search_.running()) engine_.adapter->stop_search();
    // The coach's verdict stays on the display until the engine's next turn.
    if (!coach_notice_.empty()) {
        coach_notice_.clear();
        _emit(SessionEvent::Kind::engine_output);
    }
    _start_clock();
    clock_.stopwatch_begin();
    const SearchSettings settings = _search_settings();
    SearchRequest request = _search_request(settings);
    const std::uint64_t generation = generation_.value();
    search_active_ = true;
    move_now_pressed_ = false;
    _status(ENGINE_THINKING_STATUS);
    if (search_worker_.joinable()) search_worker_.join();
    search_worker_ = std::thread([this, engine = engine_.adapter, request = std::move(request), generation, settings] {
        EngineResult result;
        result.generation = generation;
        result.settings = settings;
        const auto start = std::chrono::steady_clock::now();
        try {
            result.move = engine->best_move_from_fen(request);
        } catch (const std::exception& error) {
            result.error = error.what();
        }
        result.wall_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard lock(results_mutex_);
        results_.push_back(std::move(result));
    });
    // The first poll shows the search at once.
    last_live_refresh_ms_ = now_() - LIVE_PANEL_INTERVAL_MS;
}

void GameSession::poll() {
    std::optional<EngineResult> result;
    {
        std::lock_guard lock(results_mutex_);
        if (!results_.empty()) {
            result = std::move(results_.front());
            results_.pop_front();
        }
    }
    const std::int64_t now = now_();
    _poll_teacher(now);
    if (result) {
        _handle_result(std::move(*result));
    } else if ((search_active_ || hint_search_.running() || analysis_search_.running()) &&
               now - last_live_refresh_ms_ >= LIVE_PANEL_INTERVAL_MS) {
        last_live_refresh_ms_ = now;
        _emit(SessionEvent::Kind::engine_output);
    }
    if (held_move_ && now_() >= held_move_->due_ms) _finish_engine_move(held_move_->move, held_move_->generation);
}

void GameSession::_handle_result(EngineResult result) {
    search_active_ = false;
    if (search_worker_.joinable()) search_worker_.join();
    switch (judge_engine_result(result, generation_)) {
        case ResultVerdict::stale:
            engine_turn_running_ = false;
            maybe_engine_turn();
            return;
        case ResultVerdict::error:
            diagnostic_log("engine search failed: " + result.error.value_or(""));
            _end_engine_turn();
            _board_changed();
            return;
        case ResultVerdict::no_move:
            if (engine_.adapter) {
                if (const std::string note = engine_.adapter->no_move_note(); !note.empty())
                    diagnostic_log(no_move_log_line(engine_label(), note));
            }
            _end_engine_turn();
            _board_changed();
            return;
        case ResultVerdict::play:
            break;
    }
    if (_coach_check(*result.move, result.generation)) return;
    std::int64_t target = 0;
    if (mode_ == PlayMode::human_vs_engine && !move_now_pressed_) {
        const chess::Color side = game_.board.side_to_move();
        const bool book = engine_.adapter && engine_.adapter->is_book_move();
        const ThinkPosition position = think_position(game_.board, *result.move, game_.last_move, book);
        target = human_think_time_ms(position, think_window(engine_.is_quellon, engine_control_),
                                     think_budget_ms(result.settings, clock_, side), think_random_);
    }
    move_now_pressed_ = false;
    held_move_ = HeldMove{*result.move, result.generation, now_() + hold_ms(target, result.wall_ms)};
}

void GameSession::_finish_engine_move(const std::string& move, std::uint64_t generation) {
    held_move_.reset();
    if (!generation_.is_current(generation)) return;
    const chess::Color moving = game_.board.side_to_move();
    _finish_clock_move(moving);
    if (game_.make_engine_move(move)) {
        engine_turn_running_ = false;
        _clear_hint();
        _remember_coach_expectation();
        _board_changed();
        _move_played(game_.last_move->from(), game_.last_move->to());
        _announce_result();
        if (board_follower_) board_follower_->engine_moved(move);
    }
    engine_turn_running_ = false;
}

void GameSession::_move_played(chess::Square from, chess::Square to) {
    events_.push_back(SessionEvent{.kind = SessionEvent::Kind::move_played, .from = from, .to = to});
}

void GameSession::_end_engine_turn() {
    engine_turn_running_ = false;
    held_move_.reset();
}

void GameSession::_stop_running_search() {
    // A discarded deep search would otherwise hold the engine for minutes; its answer is dropped.
    if (search_active_ && engine_.adapter) engine_.adapter->stop_search();
}

void GameSession::_engine_new_game() {
    _forget_coach();
    _tell_board_game_changed();
    if (!engine_.adapter) return;
    engine_.adapter->clear_search();
    _emit(SessionEvent::Kind::engine_output);
    engine_.adapter->new_game(game_.initial_fen);
}

void GameSession::_announce_result() {
    // Only a checkmate is announced, and only to someone playing the engine; the side to move is mated.
    if (game_.status != GameStatus::checkmate || mode_ != PlayMode::human_vs_engine) return;
    events_.push_back(SessionEvent{.kind = SessionEvent::Kind::checkmate, .user_won = !user_to_move()});
}

// ---- The keys ----

bool GameSession::human_move(chess::Square from, chess::Square to, const std::string& promotion) {
    if (replay_ || in_setup() || match_running_) return false;
    const chess::Color moving = game_.board.side_to_move();
    if (!game_.make_human_move(chess::square_name(from), chess::square_name(to), promotion)) return false;
    _clear_hint();
    _finish_clock_move(moving);
    _board_changed();
    _move_played(from, to);
    _announce_result();
    _tell_board_game_changed();
    maybe_engine_turn();
    return true;
}

void GameSession::move_now() {
    if (in_setup()) return;
    const MoveNowPlan plan = move_now_plan(play_state());
    if (plan.stop_analysis) stop_analysis(true);
    switch (plan.action) {
        case MoveNowAction::answer_coach_no:
            _coach_play_on();
            return;
        case MoveNowAction::engine_turn:
            maybe_engine_turn();
            return;
        case MoveNowAction::play_held_move:
            if (held_move_) _finish_engine_move(held_move_->move, held_move_->generation);
            return;
        case MoveNowAction::stop_search:
            move_now_pressed_ = true;
            if (engine_.adapter && engine_.adapter->stop_search()) _status(MOVE_NOW_STATUS);
            return;
        case MoveNowAction::switch_sides:
            _status(SIDES_SWITCHED_STATUS);
            change_sides();
            return;
    }
}

void GameSession::take_back() {
    if (replay_ || in_setup()) return;
    _claim_board(BoardClaim::take_back);
    if (coach_question_stands()) return _coach_take_back();
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    if (game_.take_back()) clock_.stopwatch_reset(!game_.move_history.empty());
    _board_changed();
    _tell_board_game_changed();
    _follow_analysis();
}

void GameSession::resign() {
    if (in_setup()) return;
    if (!resign_allowed(game_.game_over, false, static_cast<int>(game_.move_history.size()))) return;
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    game_.game_over = true;
    game_.status = GameStatus::resigned;
    _stop_clock();
    _board_changed();
    _emit(SessionEvent::Kind::resigned);
}

void GameSession::change_sides() {
    if (in_setup()) return;
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    user_side_ = user_side_ == chess::WHITE ? chess::BLACK : chess::WHITE;
    _board_changed();
    maybe_engine_turn();
}

void GameSession::new_game(std::optional<chess::Color> human_color) {
    _claim_board(BoardClaim::new_board);
    stop_analysis(true);
    _clear_hint();
    generation_.raise();
    _stop_running_search();
    _stop_clock();
    clock_.show_game_clock_again();
    clock_.stopwatch_reset(false);
    game_.reset();
    replay_.reset();
    before_setup_.reset();
    _engine_new_game();
    game_headers_.clear();
    if (human_color) user_side_ = *human_color;
    _end_engine_turn();
    _board_changed();
    maybe_engine_turn();
}

// ---- Games from files and the replay ----

void GameSession::_leave_live_game() {
    generation_.raise();
    _stop_running_search();
    _stop_clock();
    _end_engine_turn();
}

void GameSession::load_game(const chess::PgnGame& pgn) {
    _claim_board(BoardClaim::new_board);
    cancel_setup();
    stop_analysis(true);
    _clear_hint();
    _leave_live_game();
    game_.reset();
    game_.board = pgn.start;
    game_.initial_fen = chess::write_fen(pgn.start);
    for (const chess::Move& move : pgn.moves)
        if (!game_.make_engine_move(chess::to_uci(move))) break;
    game_.refresh_status();
    game_headers_.clear();
    for (const chess::PgnTag& tag : pgn.tags) game_headers_.emplace(tag.name, tag.value);
    _engine_new_game();
    replay_ = static_cast<int>(game_.move_history.size());
    _board_changed();
}

std::optional<std::string> GameSession::start_from_position(const chess::Board& board) {
    if (!board.is_valid()) return std::string(ILLEGAL_POSITION_TEXT);
    _claim_board(BoardClaim::new_board);
    cancel_setup();
    stop_analysis(true);
    _clear_hint();
    _leave_live_game();
    game_.reset();
    game_.board = board;
    game_.initial_fen = chess::write_fen(board);
    game_.refresh_status();
    game_headers_.clear();
    replay_.reset();
    _engine_new_game();
    _board_changed();
    return std::nullopt;
}

void GameSession::show_replay_position(int moves) {
    const int total = static_cast<int>(game_.move_history.size());
    if (total == 0 || in_setup()) return;
    moves = std::clamp(moves, 0, total);
    // A move clicked in a live game stops it there: no answer may land on a replayed position.
    if (!replay_) _leave_live_game();
    auto replayed = _board_after(static_cast<std::size_t>(moves));
    if (!replayed) return;
    game_.board = replayed->board;
    game_.last_move = replayed->last_move;
    replay_ = moves;
    game_.refresh_status();
    _clear_hint();
    _board_changed();
    _follow_analysis();
}

std::optional<int> GameSession::_replay_start() const {
    if (replay_) return replay_;
    if (game_.game_over && !game_.move_history.empty()) return static_cast<int>(game_.move_history.size());
    return std::nullopt;
}

void GameSession::step_replay(int delta) {
    if (const auto start = _replay_start()) show_replay_position(*start + delta);
}

void GameSession::jump_replay(std::optional<int> position) {
    if (!_replay_start()) return;
    show_replay_position(position.value_or(static_cast<int>(game_.move_history.size())));
}

void GameSession::play_from_here(chess::Color side) {
    if (!replay_ || in_setup()) return;
    const auto branch = static_cast<std::size_t>(*replay_);
    mode_ = PlayMode::human_vs_engine;
    user_side_ = side;
    replay_.reset();
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    // The board already shows the branch point; the start and the headers stay.
    game_.move_history.resize(branch);
    game_.san_history.resize(branch);
    game_.refresh_status();
    _board_changed();
    _tell_board_game_changed();
    maybe_engine_turn();
}

// ---- Position setup ----

void GameSession::enter_setup() {
    if (in_setup()) return;
    _claim_board(BoardClaim::new_board);
    stop_analysis(true);
    _clear_hint();
    _leave_live_game();
    before_setup_ = GameBeforeSetup{game_, game_headers_, replay_};
    _board_changed();
    _tell_board_game_changed();
}

void GameSession::setup_edited(std::string_view status) {
    game_.last_move.reset();
    _board_changed();
    _tell_board_game_changed();
    if (!status.empty()) _status(status);
}

void GameSession::cancel_setup() {
    if (!in_setup()) return;
    game_ = std::move(before_setup_->game);
    game_headers_ = std::move(before_setup_->headers);
    replay_ = before_setup_->replay;
    before_setup_.reset();
    _board_changed();
    _tell_board_game_changed();
}

bool GameSession::commit_setup(chess::Color side) {
    if (!in_setup() || !game_.board.is_valid()) return false;
    mode_ = PlayMode::human_vs_engine;
    before_setup_.reset();
    replay_.reset();
    const chess::Board board = game_.board;
    game_.reset();
    game_.board = board;
    game_.initial_fen = chess::write_fen(board);
    // A set-up mate or stalemate is over at once; the engine is never asked to move in it.
    game_.refresh_status();
    if (!game_.game_over) game_.status = GameStatus::position_ready;
    game_headers_.clear();
    _engine_new_game();
    user_side_ = side;
    _end_engine_turn();
    _board_changed();
    const auto colour = [](chess::Color c) { return std::string(c == chess::WHITE ? "WHITE" : "BLACK"); };
    _status(colour(board.side_to_move()) + " TO MOVE, YOU PLAY " + colour(side));
    maybe_engine_turn();
    return true;
}

void GameSession::set_user_side(chess::Color side) {
    user_side_ = side;
    _board_changed();
}

// ---- Levels, engine control and the game clock ----

void GameSession::set_level(const std::string& level) {
    const auto found = find_level(level);
    if (!found) return;
    engine_control_.level = level;
    _save_engine_control();
    _status(level_status_text(*found));
}

void GameSession::set_time_control(const std::string& label, bool save) {
    const auto [resolved, spec] = time_control_spec_for(label, custom_time_control_);
    if (engine_control_follows_clock(engine_control_, resolved, engine_.is_quellon))
        _status(ENGINE_FOLLOWS_CLOCK_STATUS);
    clock_ticking_ = false;
    clock_.set_time_control(resolved, spec, !game_.move_history.empty());
    stopwatch_shown_ = !clock_.has_clock();
    _board_changed();
    if (save) _save_engine_control();
}

void GameSession::apply_engine_control(const EngineControl& control) {
    engine_control_ = control;
    _save_engine_control();
    _status("ENGINE CONTROL: " + control.mode);
    _board_changed();
}

void GameSession::restore_engine_control(const Json& ui) {
    const auto saved = ui.find("engine_control");
    if (saved == ui.end() || !saved->is_object() || saved->empty()) return;
    EngineControlRestore restored = kx::restore_engine_control(ui, engine_control_);
    engine_control_ = restored.control;
    if (restored.error) diagnostic_log("saved engine control ignored: " + *restored.error);
}

void GameSession::restore_game_clock(const Json& ui) {
    const SavedClock saved = saved_game_clock(ui, clock_.label());
    if (saved.log_line) diagnostic_log(*saved.log_line);
    if (!saved.label) return;
    if (saved.custom) custom_time_control_ = saved.custom;
    set_time_control(*saved.label, false);
}

void GameSession::_save_engine_control() {
    save_ui_setting(settings_path_, "engine_control",
                    kx::engine_control_json(engine_control_, clock_.label(), custom_time_control_));
}

void GameSession::_start_clock() {
    if (clock_.start(match_running_)) clock_ticking_ = true;
}

void GameSession::_stop_clock() {
    clock_.stop();
    clock_ticking_ = false;
}

void GameSession::tick() {
    const GameClock::Tick result = clock_.tick(game_.board.side_to_move(), game_.game_over, match_running_);
    clock_ticking_ = result.again;
    if (result.expired) _lose_on_time(*result.expired);
    _emit(SessionEvent::Kind::clock_changed);
}

void GameSession::_finish_clock_move(chess::Color moving) {
    const GameClock::MoveOutcome outcome = clock_.finish_move(moving, match_running_);
    if (outcome.expired) _lose_on_time(*outcome.expired);
    _emit(SessionEvent::Kind::clock_changed);
    if (outcome.tick) clock_ticking_ = true;
}

void GameSession::_lose_on_time(chess::Color side) {
    game_.game_over = true;
    game_.status = side == chess::WHITE ? GameStatus::white_time_expired : GameStatus::black_time_expired;
    generation_.raise();
    _stop_running_search();
    _end_engine_turn();
    _board_changed();
}

}  // namespace kx
