// The engine as a teacher, the part of the game session beside the play loop: the hint search and its
// blink, the coach's expectation, verdict, question and flash, and analysis in slices that follow the
// board.

#include <algorithm>

#include "core/base/diagnostic_log.h"
#include "core/chess/fen.h"
#include "core/chess/game_end.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"
#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"

namespace kx {

namespace {

// Blinks start lit and flip every `period_ms`.
bool _lit(std::int64_t since_ms, std::int64_t now_ms, int period_ms) { return (now_ms - since_ms) / period_ms % 2 == 0; }

}  // namespace

// The squares are handed out in the dark half of a blink too; the flag beside each pair says
// whether it is lit now, and is false when no squares are set.
TeachingMarks GameSession::teaching_marks() const {
    return {hint_squares_, hint_squares_ && hint_lit_, coach_squares_, coach_squares_ && coach_lit_};
}

// Takes finished search results before it advances the blinks, so a hint that arrives in this call
// is already in place for the expiry test. `now` has to come from the same clock as now_(), which
// sets the start times it is compared with.
void GameSession::_poll_teacher(std::int64_t now) {
    if (auto result = hint_search_.take()) {
        // Both tests count: the position text catches another board, the generation catches a
        // change such as a take-back followed by the same move again.
        if (result->fen != game_.fen() || !generation_.is_current(hint_generation_)) {
            // The board has moved on: the hint is for a position that is gone.
        } else if (result->error || !result->move) {
            if (result->error) diagnostic_log("hint search failed: " + *result->error);
            _status("NO HINT");
        } else {
            _show_hint(*result->move);
        }
    }
    if (auto result = analysis_search_.take()) _analysis_slice_ended(std::move(*result));
    // Zero means that no hint is showing. An event goes out when the blink flips, not at each
    // poll.
    if (hint_until_ms_ != 0) {
        if (now >= hint_until_ms_) {
            _clear_hint();
        } else if (const bool lit = _lit(hint_since_ms_, now, HINT_BLINK_MS); lit != hint_lit_) {
            hint_lit_ = lit;
            _emit(SessionEvent::Kind::indicators);
        }
    }
    // The coach's flash has no end time: it goes on until _withdraw_question sets the start back
    // to zero.
    if (coach_flash_since_ms_ != 0)
        if (const bool lit = _lit(coach_flash_since_ms_, now, COACH_FLASH_MS); lit != coach_lit_) {
            coach_lit_ = lit;
            _emit(SessionEvent::Kind::indicators);
        }
}

// ---- HINT ----

void GameSession::hint_move() {
    // With analysis on no new search starts: the first move of the line the engine already reports
    // serves as the hint.
    if (analysis_on_) {
        // While the graph is filled the engine searches other positions of the game.
        const bool shown = engine_.adapter && engine_.adapter->get_search_fen() == game_.fen();
        const std::string line = shown ? engine_.adapter->get_status().pv.value_or("") : "";
        // Without a space find gives npos and substr keeps the whole text, so a line of one move
        // works too.
        const std::string first = line.substr(0, line.find(' '));
        if (first.empty())
            _status("NO LINE YET");
        else
            _show_hint(first);
        return;
    }
    if (engine_.own_pace()) return _status("NO HINT FROM A CHESS COMPUTER");
    if (search_active_ || hint_search_.running()) return _status("THE ENGINE IS THINKING");
    // An edited board may hold no kings at all, which some engines do not survive.
    if (in_setup()) return _status("LEAVE SETUP FIRST");
    if (!engine_.adapter) return _status("NO HINT");
    _status("HINT: THINKING");
    // Noted at the start so that _poll_teacher can drop the answer if the game changes while the
    // engine thinks.
    hint_generation_ = generation_.value();
    hint_search_.start(engine_.adapter, _search_request(_search_settings()));
    // Dating the last refresh one interval back makes the live panel due at once.
    last_live_refresh_ms_ = now_() - LIVE_PANEL_INTERVAL_MS;
}

void GameSession::_show_hint(const std::string& move) {
    // An engine's answer is checked before it blinks: only a legal move of the position shown.
    const auto legal = chess::parse_uci_move(game_.board, move);
    if (!legal) return _status("NO HINT");
    // This has to come before the fields below are set, because it resets the same fields and
    // would wipe the new hint.
    _clear_hint();
    hint_squares_ = std::pair(legal->from(), legal->to());
    hint_since_ms_ = now_();
    hint_until_ms_ = hint_since_ms_ + HINT_MS;
    hint_lit_ = true;
    _status("HINT: " + chess::to_san(game_.board, *legal));
    _emit(SessionEvent::Kind::indicators);
    if (board_follower_) board_follower_->show_hint(move);
}

// The event and the board follower are reached only if a hint was showing, so callers need not
// test for one first.
void GameSession::_clear_hint() {
    const bool shown = hint_squares_.has_value();
    hint_squares_.reset();
    hint_until_ms_ = 0;
    hint_lit_ = false;
    if (!shown) return;
    _emit(SessionEvent::Kind::indicators);
    if (board_follower_) board_follower_->clear_indicators();
}

// ---- COACH ----

void GameSession::toggle_coach() {
    coach_enabled_ = !coach_enabled_;
    save_ui_setting(settings_path_, "coach", coach_enabled_);
    if (!coach_enabled_) {
        coach_notice_.clear();
        // Switching the coach off while a question is open counts as a no: the held reply is
        // played, so the game does not stay waiting for an answer.
        if (coach_question_stands()) _coach_play_on();
    }
    _emit(SessionEvent::Kind::engine_output);
    _emit(SessionEvent::Kind::indicators);
    _status(coach_enabled_ ? "COACH ON" : "COACH OFF");
}

void GameSession::restore_coach(const Json& ui) {
    const auto saved = ui.find("coach");
    // A missing value or one of another type reads as off; get is reached only for a real boolean.
    coach_enabled_ = saved != ui.end() && saved->is_boolean() && saved->get<bool>();
}

// Stores what the engine expects in the current position for _coach_check to compare with later.
// The old expectation goes first, so that none from an earlier position stays behind when there is
// no engine.
void GameSession::_remember_coach_expectation() {
    coach_expectation_.reset();
    if (!engine_.adapter) return;
    const std::string played = game_.move_history.empty() ? std::string() : game_.move_history.back();
    ExpectationReading reading =
        read_coach_expectation(game_.board, engine_.adapter->get_status(), engine_.adapter->is_book_move(), played);
    if (!reading.log_line.empty()) diagnostic_log(reading.log_line);
    coach_expectation_ = std::move(reading.expectation);
}

// Judges the user's last move once the engine's reply is known, by setting the stored expectation
// against the engine's present score. True means that a question is up and the reply is held, for
// _coach_play_on to play or _coach_take_back to drop; false means that there is nothing to ask.
bool GameSession::_coach_check(const std::string& move, std::uint64_t generation) {
    if (!coach_enabled_ || mode_ != PlayMode::human_vs_engine || game_.move_history.empty() || !coach_expectation_ ||
        !engine_.adapter)
        return false;
    // The position before the user's move, rebuilt from the game's own record.
    const auto rebuilt = _board_after(game_.move_history.size() - 1);
    // With five moves in the record this is the board after four. The test for an empty record
    // above keeps the size minus one from wrapping round.
    if (!rebuilt) return false;
    const chess::Board& before = rebuilt->board;
    // An expectation read in any other position would measure the move against the wrong score.
    if (chess::write_fen(before) != coach_expectation_->fen) return false;
    const CoachCheck check = coach_check(*coach_expectation_, before, game_.move_history.back(),
                                         score_cp(engine_.adapter->get_status().score));
    if (!check.log_line.empty()) diagnostic_log(check.log_line);
    if (!check.question) return false;
    coach_notice_.assign(check.question->lines.begin(), check.question->lines.end());
    coach_held_reply_ = HeldMove{move, generation, 0};
    question_ = coach_notice_;
    coach_squares_ = std::pair(check.question->better.from(), check.question->better.to());
    coach_flash_since_ms_ = now_();
    coach_lit_ = true;
    if (board_follower_) board_follower_->show_coach(chess::to_uci(check.question->better));
    _emit(SessionEvent::Kind::engine_output);
    _emit(SessionEvent::Kind::indicators);
    _board_changed();
    _status(COACH_QUESTION_STATUS);
    return true;
}

void GameSession::answer_yes() {
    if (!coach_question_stands()) return _status("NOTHING TO ANSWER");
    _coach_take_back();
}

void GameSession::answer_no() {
    if (!coach_question_stands()) return _status("NOTHING TO ANSWER");
    _coach_play_on();
}

// Removes the question and its flash but leaves the held reply and the notice to the callers:
// playing on uses the reply, while taking back and forgetting discard it.
void GameSession::_withdraw_question() {
    question_.clear();
    const bool flashing = coach_squares_.has_value();
    coach_squares_.reset();
    coach_flash_since_ms_ = 0;
    coach_lit_ = false;
    if (flashing) {
        _emit(SessionEvent::Kind::indicators);
        if (board_follower_) board_follower_->clear_indicators();
    }
    _emit(SessionEvent::Kind::engine_output);
}

void GameSession::_coach_take_back() {
    if (!coach_held_reply_) return;
    _withdraw_question();
    coach_notice_.clear();
    coach_held_reply_.reset();
    // Raised before the move is undone, so that work started under the old generation no longer
    // counts as current.
    generation_.raise();
    _end_engine_turn();
    if (game_.take_back()) clock_.stopwatch_reset(!game_.move_history.empty());
    _board_changed();
    _tell_board_game_changed();
    _status("MOVE TAKEN BACK: YOUR MOVE");
}

void GameSession::_coach_play_on() {
    _withdraw_question();
    // The member is emptied before the move is made, so the same reply cannot be played a second
    // time.
    if (const auto reply = std::exchange(coach_held_reply_, std::nullopt))
        _finish_engine_move(reply->move, reply->generation);
}

void GameSession::_forget_coach() {
    _withdraw_question();
    coach_expectation_.reset();
    coach_notice_.clear();
    coach_held_reply_.reset();
}

// ---- ANALYZE ----

void GameSession::analyze_position() {
    if (analysis_on_) return stop_analysis(false);
    if (match_running_) return _status("STOP THE MATCH FIRST");
    if (in_setup()) return _status("LEAVE SETUP FIRST");
    if (search_active_) return _status("THE ENGINE IS THINKING");
    if (engine_.own_pace()) return _status("NO ANALYSIS BY A CHESS COMPUTER");
    if (!engine_.adapter) return _status(ENGINE_ERROR_STATUS);
    // Must be set before the slice is started, since _start_analysis_slice returns at once without
    // it.
    analysis_on_ = true;
    _clear_hint();
    _status("ANALYSIS ON");
    _start_analysis_slice();
}

void GameSession::stop_analysis(bool quiet) {
    if (!analysis_on_) return;
    analysis_on_ = false;
    if (analysis_search_.running()) {
        // The stopped search still delivers a result through _poll_teacher; _analysis_slice_ended
        // then finds analysis off and starts nothing new.
        analysis_interrupted_ = true;
        if (engine_.adapter) engine_.adapter->stop_search();
    }
    _end_engine_turn();
    _board_changed();
    if (!quiet) _status("ANALYSIS OFF");
}

// Brings analysis into line with the board. An idle engine gets a new slice; a search begun for
// another board is stopped, and its end starts the next one. An engine that does not honour a stop
// runs its slice out, and the interrupted flag keeps the stop from being sent twice.
void GameSession::_follow_analysis() {
    if (!analysis_on_) return;
    if (!analysis_search_.running()) return _start_analysis_slice();
    if (analysis_fen_ != game_.fen() && !analysis_interrupted_ && engine_.adapter && engine_.adapter->honours_stop()) {
        analysis_interrupted_ = true;
        engine_.adapter->stop_search();
    }
}

// Gives null while nothing has been searched, or when the graph belongs to other moves than the
// game now holds.
const EvaluationGraph* GameSession::evaluation_graph() const {
    if (!graph_.matches(game_.initial_fen, game_.move_history) || !graph_.any_searched()) return nullptr;
    return &graph_;
}

std::optional<int> GameSession::_next_graph_position() {
    const auto shown = _replay_start();
    if (!shown) return std::nullopt;
    if (!graph_.matches(game_.initial_fen, game_.move_history)) {
        const bool was_shown = graph_.any_searched();
        graph_ = EvaluationGraph(game_.initial_fen, game_.move_history);
        // Replacing a graph that had nothing searched changes nothing visible, so it needs no
        // event.
        if (was_shown) _emit(SessionEvent::Kind::graph_changed);
    }
    return graph_.next_unsearched(*shown);
}

// Picks the next piece of work: a graph position still unsearched if there is one, otherwise the
// position on the board.
void GameSession::_start_analysis_slice() {
    if (!analysis_on_ || analysis_search_.running() || !engine_.adapter) return;
    if (const auto position = _next_graph_position()) return _start_graph_slice(*position);
    // A finished game leaves nothing to search, so the engine's turn ends while analysis itself
    // stays on.
    if (chess::outcome(game_.board).has_value()) {
        _end_engine_turn();
        _board_changed();
        return;
    }
    SearchRequest request = _search_request(_search_settings());
    request.limits = SearchLimits{};
    // One limit is set: a depth where the search can be stopped when the board changes, a fixed
    // time where it cannot, so that the engine comes back by itself.
    if (engine_.adapter->honours_stop())
        request.limits.depth = ANALYSIS_DEPTH;
    else
        request.limits.movetime_ms = ANALYSIS_SLICE_MS;
    analysis_fen_ = request.fen;
    analysis_interrupted_ = false;
    graph_slice_.reset();
    engine_turn_running_ = true;
    _board_changed();
    analysis_search_.start(engine_.adapter, std::move(request));
    last_live_refresh_ms_ = now_() - LIVE_PANEL_INTERVAL_MS;
}

void GameSession::_start_graph_slice(int position) {
    const auto replayed = _board_after(static_cast<std::size_t>(position));
    if (!replayed || chess::outcome(replayed->board).has_value()) {
        // A final position has nothing to search: its score is the result, which the moves before show.
        graph_.record(position, std::nullopt);
        _emit(SessionEvent::Kind::graph_changed);
        // The position was recorded first, so it is not offered again and the two functions
        // calling each other come to an end.
        return _start_analysis_slice();
    }
    SearchRequest request;
    request.fen = chess::write_fen(replayed->board);
    // The history stops at the searched position: for position 3 it holds the first three moves,
    // which lead to the board in the request.
    request.history = GameHistory{game_.initial_fen,
                                  std::vector<std::string>(game_.move_history.begin(),
                                                           game_.move_history.begin() + static_cast<std::ptrdiff_t>(position))};
    if (engine_.adapter->honours_stop())
        request.limits.depth = GRAPH_DEPTH;
    else
        request.limits.movetime_ms = GRAPH_SLICE_MS;
    // This is the board shown, not the position searched; otherwise _follow_analysis would take
    // each graph slice for outdated and stop it.
    analysis_fen_ = game_.fen();
    analysis_interrupted_ = false;
    graph_slice_ = position;
    engine_turn_running_ = true;
    // The one added counts the search about to start: with 4 of 30 done it reads 5 OF 30.
    _status("ANALYZING THE GAME: " + std::to_string(graph_.searched_count() + 1) + " OF " +
            std::to_string(graph_.size()));
    analysis_search_.start(engine_.adapter, std::move(request));
    last_live_refresh_ms_ = now_() - LIVE_PANEL_INTERVAL_MS;
}

void GameSession::_analysis_slice_ended(SideSearchResult result) {
    // Both marks are taken and cleared before any return, so they cannot leak into the next slice.
    const bool interrupted = std::exchange(analysis_interrupted_, false);
    const auto graph_position = std::exchange(graph_slice_, std::nullopt);
    if (!analysis_on_) {
        // The play loop's own search may have begun since; its turn is not this slice's to end.
        if (!search_active_ && !held_move_) engine_turn_running_ = false;
        _board_changed();
        return;
    }
    if (result.error) {
        diagnostic_log("analysis failed: " + *result.error);
        stop_analysis(true);
        _status(ENGINE_ERROR_STATUS);
        return;
    }
    const bool book = engine_.adapter && engine_.adapter->is_book_move();
    if (graph_position) {
        // A search cut short is not recorded, so its position stays unsearched and comes up again.
        if (!interrupted && engine_.adapter && graph_.matches(game_.initial_fen, game_.move_history)) {
            graph_.record(*graph_position, book ? std::nullopt : score_cp(engine_.adapter->get_status().score));
            _emit(SessionEvent::Kind::graph_changed);
            if (!graph_.next_unsearched(0)) _status("GAME ANALYSED");
        }
        return _start_analysis_slice();
    }
    // An engine that works in time slices goes on with the same position, unless it answered from
    // its book.
    const bool slices = engine_.adapter && !engine_.adapter->honours_stop() && !book;
    if (result.fen != game_.fen() || interrupted || slices) return _start_analysis_slice();
    // The search ran to its end on the board shown: the engine rests with analysis still on, until
    // _follow_analysis is called.
    engine_turn_running_ = false;
    _board_changed();
}

}  // namespace kx
