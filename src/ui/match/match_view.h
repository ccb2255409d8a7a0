#pragma once
// Engine matches on the console: MATCH opens ENGINE MATCH SETUP; each game runs in an
// EngineMatchRunner on a match thread of its own, whose events this view takes from a queue every
// MATCH_POLL_MS and shows on the board (through the session), the clock face and the match panel.
// A match of more than one game is a series: its games follow each other with the colours swapped,
// MATCH_NEXT_GAME_MS apart, until it ends with the ENGINE MATCH SERIES box.
//
// While a game runs the session stands in Human vs Human and keeps its play loop off the board;
// the play mode from before comes back when the match is over. The session tells the view when a
// key takes the board (TAKEBACK stops the match; a new game, OPEN and SETUP close the panel).
//
// User-interface thread only. No thread outlives the view: the destructor stops a running game and
// joins every match thread and every thread that closes engines.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/app_paths.h"
#include "core/engine/engine_library.h"
#include "core/match/match_event.h"
#include "core/match/match_series.h"
#include "core/match/match_settings.h"
#include "ui/file_chooser.h"
#include "ui/match/match_panel.h"

class QWidget;

namespace kx {

class EngineMatchRunner;
class GameSession;
class MatchEventQueue;
struct ConsoleWidgets;

inline constexpr int MATCH_POLL_MS = 50;
inline constexpr int MATCH_NEXT_GAME_MS = 1500;
inline constexpr const char* MATCH_EVENT_HEADER = "KELMORATHIX ENGINE MATCH";
inline constexpr const char* MATCH_SERIES_TITLE = "ENGINE MATCH SERIES";

class MatchView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Draws what the session reports.
        std::function<void()> session_changed;
        // The match panel came into view or went.
        std::function<void()> layout_changed;
    };
    // Series files go to `matches_folder`.
    MatchView(QWidget* window, GameSession& session, ConsoleWidgets& ui, std::optional<std::filesystem::path> settings_path,
              DeliveredEngines delivered, std::filesystem::path matches_folder, Hooks hooks);
    ~MatchView() override;

    // The MATCH key.
    void open_engine_match();
    // A game: the first of a match (a series when `games` > 1), or the next of the running series.
    void start_engine_match(EngineSpec white, EngineSpec black, MatchSettings settings, int games = 1);
    // PAUSE MATCH / CONTINUE MATCH, STOP MATCH and CLOSE.
    void toggle_match_pause();
    void stop_engine_match();
    void close_engine_match_panel();
    // The console was built anew: the panel is filled again with what it showed.
    void console_built();
    // Stops a running game and joins every thread (closing the window).
    void shut_down();

    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

    [[nodiscard]] bool match_active() const { return active_; }
    [[nodiscard]] const std::optional<MatchSeries>& series() const { return series_; }
    // The two match engines' names while the displays should name them, else nothing.
    [[nodiscard]] std::optional<std::pair<std::string, std::string>> match_on_display() const;
    [[nodiscard]] MatchPanel* panel() const { return panel_; }
    [[nodiscard]] const std::string& status_text() const { return status_; }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    struct Game {
        std::shared_ptr<EngineMatchRunner> runner;
        Worker worker;
    };

    // A series a crash cut short, offered again; true when it goes on.
    bool _offer_unfinished_series();
    void _poll_match_events();
    void _apply(const MatchEvent& event);
    void _series_game_finished(const std::string& result, const std::string& reason);
    void _finish_match_series(bool announce);
    void _start_next_game();
    void _drop_next_game();
    // Moves the game's thread (with, when asked, a thread that stops its runner) to those joined later.
    void _retire_game(bool stop);
    void _reap(bool all);
    void _show_panel(bool shown);
    void _set_status(std::string text);
    void _refresh_status();
    void _update_keys();

    QWidget* window_;
    GameSession& session_;
    ConsoleWidgets& ui_;
    std::optional<std::filesystem::path> settings_path_;
    DeliveredEngines delivered_;
    std::filesystem::path matches_folder_;
    Hooks hooks_;
    FileChooser choose_file_;
    QPointer<MatchPanel> panel_;
    bool panel_shown_ = false;

    std::shared_ptr<MatchEventQueue> queue_;
    std::uint64_t generation_ = 0;
    std::optional<Game> game_;
    std::vector<Worker> retired_;
    QTimer poll_timer_;
    QTimer next_game_timer_;

    bool active_ = false;
    bool paused_ = false;
    std::optional<MatchSeries> series_;
    std::optional<std::pair<EngineSpec, EngineSpec>> next_game_;
    std::pair<std::string, std::string> labels_;

    std::string status_ = "READY";
    std::string series_line_;
    std::string pause_line_;
    std::string move_line_;
    std::string clock_line_;
    std::deque<std::string> output_[2];
};

}  // namespace kx
