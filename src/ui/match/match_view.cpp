#include "ui/match/match_view.h"

#include <QFrame>
#include <initializer_list>
#include <map>
#include <stdexcept>

#include "core/base/app_config.h"
#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/game/game_session.h"
#include "core/match/engine_match_runner.h"
#include "core/match/match_clock.h"
#include "core/match/match_event_queue.h"
#include "core/match/match_panel_lines.h"
#include "core/match/series_journal.h"
#include "core/match/series_resume.h"
#include "ui/console/console_widgets.h"
#include "ui/console_dialog.h"
#include "ui/match/match_panel.h"
#include "ui/match/match_setup_dialog.h"

namespace kx {

namespace {

constexpr const char* MATCH_STOPPED = "MATCH STOPPED";
constexpr const char* MATCH_PAUSED = "MATCH PAUSED";
constexpr const char* PAUSING = "PAUSING AFTER THIS MOVE";

std::string _joined(std::initializer_list<const std::string*> lines) {
    std::string text;
    for (const std::string* line : lines) {
        if (line->empty()) continue;
        if (!text.empty()) text += "\n";
        text += *line;
    }
    return text;
}

}  // namespace

MatchView::MatchView(QWidget* window, GameSession& session, ConsoleWidgets& ui,
                     std::optional<std::filesystem::path> settings_path, DeliveredEngines delivered,
                     std::filesystem::path matches_folder, Hooks hooks)
    : window_(window),
      session_(session),
      ui_(ui),
      settings_path_(std::move(settings_path)),
      delivered_(std::move(delivered)),
      matches_folder_(std::move(matches_folder)),
      hooks_(std::move(hooks)),
      choose_file_([window](const FileQuestion& question) { return ask_file(window, question); }),
      queue_(std::make_shared<MatchEventQueue>()) {
    poll_timer_.setInterval(MATCH_POLL_MS);
    connect(&poll_timer_, &QTimer::timeout, this, [this] { _poll_match_events(); });
    next_game_timer_.setSingleShot(true);
    next_game_timer_.setInterval(MATCH_NEXT_GAME_MS);
    connect(&next_game_timer_, &QTimer::timeout, this, [this] { _start_next_game(); });
    session_.set_board_claim_hook([this](GameSession::BoardClaim claim) {
        if (claim == GameSession::BoardClaim::take_back)
            stop_engine_match();
        else
            close_engine_match_panel();
    });
}

MatchView::~MatchView() {
    session_.set_board_claim_hook({});
    shut_down();
}

void MatchView::shut_down() {
    poll_timer_.stop();
    next_game_timer_.stop();
    active_ = false;
    if (game_) _retire_game(true);
    _reap(true);
}

// ---- The MATCH key ----

void MatchView::open_engine_match() {
    if (_offer_unfinished_series()) return;
    MatchDialogSetup setup;
    setup.delivered = {{"QUELLON", delivered_.quellon},
                       {"TREVA96", delivered_.treva96},
                       {"VANTROSK", delivered_.vantrosk},
                       {"OSTLINDER", delivered_.ostlinder}};
    setup.white = spec_from(delivered_.treva96);
    setup.black = spec_from(delivered_.quellon);
    setup.saved = entries(read_engine_config(settings_path_));
    setup.choose_file = choose_file_;
    auto request = ask_engine_match(window_, std::move(setup));
    if (!request) return;
    // A new match ends whatever ran or waited before it, a waiting series included (its results
    // line is written), so that its games are not counted in the old series.
    stop_engine_match();
    start_engine_match(std::move(request->white), std::move(request->black), std::move(request->setup.settings),
                       request->setup.games);
}

bool MatchView::_offer_unfinished_series() {
    auto unfinished = read_unfinished_series(matches_folder_);
    if (!unfinished || active_ || series_) return false;
    MatchSeries series = unfinished->series();
    try {
        (void)resume_series(series);
    } catch (const std::exception& error) {
        diagnostic_log(std::string("unfinished series not resumed: ") + error.what());
        forget_unfinished_series(matches_folder_);
        return false;
    }
    const std::string question = label(series.engine(MatchSeries::FIRST)) + " vs " +
                                 label(series.engine(MatchSeries::SECOND)) + ", " +
                                 describe_settings(series.settings()) + ": " + std::to_string(series.next_game() - 1) +
                                 " of " + std::to_string(series.games()) +
                                 " games were played when the series was cut short.\n\nGo on with the next game?";
    if (!ask_yes_no(MATCH_SERIES_TITLE, question, window_)) {
        // The games played stay in the PGN file; results.txt gets the series' line as it stands.
        forget_unfinished_series(matches_folder_);
        try {
            series.write_results_line();
        } catch (const std::exception& error) {
            diagnostic_log(std::string("series result not saved: ") + error.what());
        }
        return false;
    }
    diagnostic_log("unfinished series resumed at game " + std::to_string(series.next_game()) + ": " +
                   series.pgn_path().string());
    series_.emplace(std::move(series));
    auto [white, black] = series_->colours(series_->next_game());
    start_engine_match(std::move(white), std::move(black), series_->settings());
    return true;
}

void MatchView::start_engine_match(EngineSpec white, EngineSpec black, MatchSettings settings, int games) {
    if (active_) stop_engine_match();
    if (game_) _retire_game(false);
    if (!series_ && games > 1) {
        series_.emplace(white, black, settings, games, matches_folder_);
        (void)note_unfinished_series(*series_, matches_folder_);
    }
    series_line_ = series_ ? match_series_line(*series_) : "";

    ++generation_;
    queue_->clear();
    labels_ = {label(white), label(black)};
    std::map<std::string, std::string> headers{
        {"Event", MATCH_EVENT_HEADER}, {"White", labels_.first}, {"Black", labels_.second}, {"Result", "*"}};
    if (settings.clock) headers["TimeControl"] = MatchClock::pgn_time_control(*settings.clock);
    session_.begin_match_game(std::move(headers));
    paused_ = false;
    _drop_next_game();
    pause_line_.clear();
    move_line_.clear();
    clock_line_ = settings.clock ? MatchClock::describe(*settings.clock) : "";
    if (settings.clock) {
        const auto ms = static_cast<std::int64_t>(settings.clock->minutes * 60000.0 + 0.5);
        session_.show_match_clock(ms, ms);
    }

    active_ = true;
    if (panel_) {
        panel_->set_name(chess::WHITE, "WHITE  " + ascii_upper(labels_.first));
        panel_->set_name(chess::BLACK, "BLACK  " + ascii_upper(labels_.second));
        panel_->clear_output();
    }
    for (auto& lines : output_) lines.clear();
    _set_status("STARTING ENGINES");
    _show_panel(true);
    if (hooks_.session_changed) hooks_.session_changed();

    auto runner = std::make_shared<EngineMatchRunner>(std::move(white), std::move(black), std::move(settings),
                                                      queue_sink(queue_, generation_));
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([runner, done] {
        (void)runner->run();
        done->store(true);
    });
    game_.emplace(Game{std::move(runner), Worker{std::move(thread), std::move(done)}});
    _update_keys();
    poll_timer_.start();
}

// ---- Events ----

void MatchView::_poll_match_events() {
    // Looked at before the queue is emptied: a game whose thread has ended has queued all its events.
    const EngineMatchRunner* ended = game_ && game_->worker.done->load() ? game_->runner.get() : nullptr;
    for (MatchEventQueue::Entry& entry : queue_->take_all())
        // A box shown by an event runs the event loop: a stop meanwhile makes the rest stale.
        if (entry.generation == generation_) _apply(entry.event);
    if (ended && game_ && game_->runner.get() == ended) {
        game_->worker.thread.join();
        game_.reset();
    }
    _reap(false);
    if (!game_ && retired_.empty()) poll_timer_.stop();
}

void MatchView::_apply(const MatchEvent& event) {
    switch (event.type) {
        case MatchEventType::output:
            output_[event.side].push_back(event.line);
            if (output_[event.side].size() > static_cast<std::size_t>(MATCH_OUTPUT_LINES))
                output_[event.side].pop_front();
            if (panel_) panel_->add_output(event.side, event.line);
            return;
        case MatchEventType::move:
            if (session_.play_match_move(event.uci)) {
                move_line_ = match_move_line(event.side, event.san, event.ply);
                _refresh_status();
                if (hooks_.session_changed) hooks_.session_changed();
            }
            return;
        case MatchEventType::clock:
            session_.show_match_clock(event.clock.white_ms, event.clock.black_ms);
            clock_line_ = match_clock_line(event.clock);
            _refresh_status();
            if (hooks_.session_changed) hooks_.session_changed();
            return;
        case MatchEventType::status:
            _set_status(event.text);
            return;
        case MatchEventType::paused:
            pause_line_ = MATCH_PAUSED;
            move_line_ = match_move_line_paused(move_line_, true);
            _refresh_status();
            return;
        case MatchEventType::resumed:
            pause_line_.clear();
            move_line_ = match_move_line_paused(move_line_, false);
            _refresh_status();
            return;
        case MatchEventType::error:
            active_ = false;
            if (series_)
                _finish_match_series(false);
            else
                session_.leave_match();
            // The failure is what the panel must show, after the series' last figures.
            _set_status("ERROR\n" + event.text);
            break;
        case MatchEventType::finished:
            active_ = false;
            session_.end_match_game(event.result, event.reason);
            move_line_ = event.result + "  " + event.reason;
            _refresh_status();
            if (series_)
                _series_game_finished(event.result, event.reason);
            else
                session_.leave_match();
            break;
    }
    if (hooks_.session_changed) hooks_.session_changed();
    _update_keys();
}

void MatchView::_series_game_finished(const std::string& result, const std::string& reason) {
    const auto [white, black] = series_->colours(series_->next_game());
    const ChessGame& game = session_.game();
    try {
        (void)series_->record(white, black, result, reason, game.move_history, game.initial_fen);
    } catch (const std::exception& error) {
        diagnostic_log(std::string("series game not saved: ") + error.what());
    }
    series_line_ = match_series_line(*series_);
    _refresh_status();
    if (series_->finished() || (result == "*" && reason == MATCH_STOPPED)) return _finish_match_series(true);
    next_game_ = series_->colours(series_->next_game());
    if (!paused_) next_game_timer_.start();
}

void MatchView::_finish_match_series(bool announce) {
    MatchSeries series = std::move(*series_);
    series_.reset();
    forget_unfinished_series(matches_folder_);
    try {
        series.write_results_line();
    } catch (const std::exception& error) {
        diagnostic_log(std::string("series result not saved: ") + error.what());
    }
    series_line_ = match_series_line(series);
    _refresh_status();
    session_.leave_match();
    if (hooks_.session_changed) hooks_.session_changed();
    _update_keys();
    if (announce)
        (void)show_info(MATCH_SERIES_TITLE,
                        series.summary() + "\n\nThe games are saved in\n" + series.pgn_path().string(), window_);
}

void MatchView::_start_next_game() {
    if (!next_game_ || !series_ || paused_) return;
    auto [white, black] = std::move(*next_game_);
    next_game_.reset();
    start_engine_match(std::move(white), std::move(black), series_->settings());
}

void MatchView::_drop_next_game() {
    next_game_.reset();
    next_game_timer_.stop();
}

// ---- The panel's keys ----

void MatchView::toggle_match_pause() {
    if (paused_) {
        paused_ = false;
        if (active_ && game_) game_->runner->resume();
        pause_line_.clear();
        _refresh_status();
        if (next_game_) _start_next_game();
    } else if (active_ && game_) {
        paused_ = true;
        game_->runner->pause();
        pause_line_ = PAUSING;
        _refresh_status();
    } else if (next_game_) {
        paused_ = true;
        next_game_timer_.stop();
        pause_line_ = MATCH_PAUSED;
        _refresh_status();
    }
    _update_keys();
}

void MatchView::stop_engine_match() {
    if (!active_) {
        if (!series_) return;
        _drop_next_game();
        paused_ = false;
        pause_line_.clear();
        _finish_match_series(false);
        _set_status(MATCH_STOPPED);
        _update_keys();
        return;
    }
    _drop_next_game();
    paused_ = false;
    pause_line_.clear();
    // The game in progress is not recorded: its events are void from here on.
    ++generation_;
    active_ = false;
    if (series_) _finish_match_series(false);
    _retire_game(true);
    session_.leave_match();
    _set_status(MATCH_STOPPED);
    if (hooks_.session_changed) hooks_.session_changed();
    _update_keys();
}

void MatchView::close_engine_match_panel() {
    stop_engine_match();
    if (!panel_shown_) return;
    _show_panel(false);
    // The engine display names the console's own engine again.
    if (hooks_.session_changed) hooks_.session_changed();
}

// ---- Threads ----

void MatchView::_retire_game(bool stop) {
    if (!game_) return;
    if (stop) {
        // Closing engines takes seconds: never on the user-interface thread.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread stopper([runner = game_->runner, done] {
            runner->stop();
            done->store(true);
        });
        retired_.push_back(Worker{std::move(stopper), std::move(done)});
    }
    retired_.push_back(std::move(game_->worker));
    game_.reset();
    if (!poll_timer_.isActive()) poll_timer_.start();
}

void MatchView::_reap(bool all) {
    std::erase_if(retired_, [all](Worker& worker) {
        if (!all && !worker.done->load()) return false;
        worker.thread.join();
        return true;
    });
}

// ---- The panel ----

void MatchView::console_built() {
    if (!ui_.match_panel) return;
    panel_ = new MatchPanel(ui_.match_panel);
    connect(panel_, &MatchPanel::pause_pressed, this, &MatchView::toggle_match_pause);
    connect(panel_, &MatchPanel::stop_pressed, this, &MatchView::stop_engine_match);
    connect(panel_, &MatchPanel::close_pressed, this, &MatchView::close_engine_match_panel);
    if (!labels_.first.empty()) {
        panel_->set_name(chess::WHITE, "WHITE  " + ascii_upper(labels_.first));
        panel_->set_name(chess::BLACK, "BLACK  " + ascii_upper(labels_.second));
    }
    for (const chess::Color side : {chess::WHITE, chess::BLACK})
        for (const std::string& line : output_[side]) panel_->add_output(side, line);
    panel_->set_status(status_);
    ui_.match_panel->setVisible(panel_shown_);
    _update_keys();
}

void MatchView::_show_panel(bool shown) {
    const bool changed = panel_shown_ != shown;
    panel_shown_ = shown;
    if (ui_.match_panel) ui_.match_panel->setVisible(shown);
    if (changed && hooks_.layout_changed) hooks_.layout_changed();
}

void MatchView::_set_status(std::string text) {
    status_ = std::move(text);
    if (panel_) panel_->set_status(status_);
}

void MatchView::_refresh_status() { _set_status(_joined({&series_line_, &pause_line_, &move_line_, &clock_line_})); }

void MatchView::_update_keys() {
    if (!panel_) return;
    const bool waiting = active_ || next_game_.has_value();
    panel_->set_keys({paused_, waiting, waiting || series_.has_value(), !waiting});
}

std::optional<std::pair<std::string, std::string>> MatchView::match_on_display() const {
    const auto& headers = session_.game_headers();
    const auto event = headers.find("Event");
    const bool match_game_shown = panel_shown_ && event != headers.end() && event->second == MATCH_EVENT_HEADER;
    if (!active_ && !match_game_shown) return std::nullopt;
    return labels_;
}

}  // namespace kx
