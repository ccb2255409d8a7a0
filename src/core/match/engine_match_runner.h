#pragma once
// One game between two UCI engines, refereed by the program: it starts both engines, asks each in
// turn for its move, checks the move, keeps the tournament clock when there is one (timing every
// engine call itself, so an engine that disregards its clock loses on time), adjudicates the end
// of the game, and reports everything as MatchEvents. Match games start from the standard position
// unless the options give an opening (the headless runner's opening files).
//
// How a console drives it: create a runner per game with a sink that puts the events on a
// MatchEventQueue (queue_sink), run `run` on a thread of its own, and empty the queue every 50 ms
// on the user-interface thread: "status" sets the status line, "output" fills the side's output
// box, "clock" shows both remaining times, "move" plays on the board, "paused"/"resumed" flip the
// pause line, and the one "finished" or "error" ends the game (a series then waits 1.5 s before
// the next). Join the thread once that last event has come, then drop the runner. A series gives
// each game its players (MatchSeries::colours) and takes each finished game (MatchSeries::record).
// Events of a stopped runner may still come after the stop: tag them with a generation.
//
// Threads: `run` on the match thread, which also calls the sink. `pause`, `resume` and `stop` from
// any other thread. `stop` closes both engines, which can take seconds: call it on a short-lived
// thread of its own rather than on the user-interface thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/chess/board.h"
#include "core/engine/engine_library.h"
#include "core/engine/uci_commands.h"
#include "core/match/adjudication.h"
#include "core/match/match_clock.h"
#include "core/match/match_event.h"
#include "core/match/match_settings.h"
#include "core/match/search_watchdog.h"

namespace kx {

class EngineAdapter;

// How long past a move time or a depth search's time-out an engine that gave no move is waited for.
inline constexpr int NO_MOVE_GRACE_MS = 5000;

// A start position (empty: the standard one) and moves played from it before the engines take over.
struct MatchOpening {
    std::string fen;
    std::vector<std::string> moves;  // UCI
};

struct RunnerOptions {
    MatchOpening opening{};
    AdjudicationRules adjudication{};
    int no_move_grace_ms = NO_MOVE_GRACE_MS;
    // A depth or move time of one side's own, in place of the game's (the headless runner's
    // calibration matches); a clock stays the game's.
    std::optional<MatchSettings> own_limits[2]{};
};

class EngineMatchRunner {
public:
    EngineMatchRunner(EngineSpec white, EngineSpec black, MatchSettings settings, MatchEventSink sink,
                      RunnerOptions options = {});
    ~EngineMatchRunner();
    EngineMatchRunner(const EngineMatchRunner&) = delete;
    EngineMatchRunner& operator=(const EngineMatchRunner&) = delete;

    // Plays the game and returns the final board (its move stack is the game). With `max_plies`,
    // the game ends unfinished once that many half-moves stand on the board. Never throws: every
    // failure becomes the game's "error" event. The engines are closed when it returns.
    chess::Board run(std::optional<int> max_plies = std::nullopt);

    // Holds the game before the next move (the move being thought about is still played).
    void pause();
    void resume();
    // Ends the game with "*" and "MATCH STOPPED" and closes both engines at once.
    void stop();

    // Milliseconds from each "bestmove" line to the next engine's search request: what the adapter
    // and the runner take to hand a move on (reading, checking, notation, events, clock,
    // adjudication). Pauses are left out. Read after `run`.
    [[nodiscard]] const std::vector<double>& move_overheads_ms() const { return overheads_ms_; }

private:
    struct Answer {
        std::optional<std::string> move;  // as the engine gave it
        std::int64_t elapsed_ms = 0;
        bool timed_out = false;      // the watchdog closed the engine
        std::optional<Score> score;  // the last exact main-line score of the search
    };

    void _play(chess::Board& board, std::optional<int> max_plies);
    [[nodiscard]] GameHistory _set_up(chess::Board& board) const;
    void _start_engine(chess::Color side);
    [[nodiscard]] bool _hold(const chess::Board& board);
    [[nodiscard]] Answer _ask(chess::Color side, const chess::Board& board, const GameHistory& history);
    [[nodiscard]] SearchLimits _limits(chess::Color side) const;
    [[nodiscard]] std::int64_t _patience_ms(chess::Color side, const SearchLimits& limits,
                                            const std::string& fen) const;
    [[nodiscard]] std::string _no_move_text(chess::Color side, const Answer& answer) const;
    [[nodiscard]] std::shared_ptr<EngineAdapter> _adapter(chess::Color side) const;
    void _close_engines();
    void _emit(MatchEvent event) const;
    void _emit_clock() const;
    void _finish(const chess::Board& board, std::string result, std::string reason) const;
    void _fail(const chess::Board& board, const std::string& text, std::optional<chess::Color> side) const;

    const EngineSpec specs_[2];
    const MatchSettings settings_;
    const MatchEventSink sink_;
    const RunnerOptions options_;
    std::optional<MatchClock> clock_;
    SearchWatchdog watchdog_;
    std::vector<double> overheads_ms_;
    std::optional<std::chrono::steady_clock::time_point> last_bestmove_at_;

    mutable std::mutex mutex_;  // the adapters and the two signals
    std::condition_variable signal_changed_;
    std::shared_ptr<EngineAdapter> adapters_[2];
    std::atomic<bool> stop_requested_{false};
    bool may_go_on_ = true;
};

}  // namespace kx
