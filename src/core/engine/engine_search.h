#pragma once
// The search dialogue of an engine adapter: position, go, the wait for the move, MOVE NOW, the
// restart of an engine that does not answer "stop", new games, and the emulated computer's
// machine exchange at its points of the search.
//
// Ownership: one EngineSearch belongs to one EngineAdapter and lives as long as it. It speaks
// through its adapter (the current run of the engine, reads up to a token, the restart) and
// writes what it learns into the adapter's SearchRecord.
//
// Threads: `best_move` runs on a worker and holds the adapter's search lock; `settle_new_game`
// runs under that lock; `stop`, `new_game`, `searching` and `set_machine_exchange` may be called
// from any thread. The flags shared between these have their own lock.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/uci_commands.h"

namespace kx {

class EngineAdapter;
class EngineProcess;
class MachineExchange;
class SearchRecord;

inline constexpr double STOP_GRACE_SECONDS = 60.0;
inline constexpr double STOP_REPLY_SECONDS = 4.0;
inline constexpr int QUICK_MOVE_MS = 400;
inline constexpr double QUICK_MOVE_WAIT_S = 10.0;
inline constexpr double STOP_REPEAT_S = 6.0;
inline constexpr double BOOK_INFERENCE_MAX_S = 1.5;

// An emulated computer's "bestmove" when its plugin could not enter the position (it has no
// edit mode).
inline constexpr std::string_view NO_EDIT_MODE_MOVE = "----";
// What engines give instead of a move: "(none)" and "0000" in UCI, and NO_EDIT_MODE_MOVE.
inline constexpr std::string_view NO_MOVE[] = {"(none)", "0000", NO_EDIT_MODE_MOVE};

// The program's one test for "no move": true for an empty move and for each text of NO_MOVE.
[[nodiscard]] constexpr bool is_no_move(std::string_view move) {
    if (move.empty()) return true;
    for (const std::string_view none : NO_MOVE)
        if (move == none) return true;
    return false;
}

// Receives each "info" and "bestmove" line, trimmed, and the adapter's own notes.
using OutputCallback = std::function<void(std::string_view line)>;

struct SearchRequest {
    std::string fen;
    SearchLimits limits;
    std::optional<GameHistory> history;
    OutputCallback output;
};

class EngineSearch {
public:
    using Clock = std::chrono::steady_clock;

    EngineSearch(EngineAdapter& engine, SearchRecord& record);
    EngineSearch(const EngineSearch&) = delete;
    EngineSearch& operator=(const EngineSearch&) = delete;

    // EngineAdapter::best_move_from_fen, EngineAdapter::stop_search, EngineAdapter::new_game,
    // EngineAdapter::searching and EngineAdapter::set_machine_exchange.
    [[nodiscard]] std::optional<std::string> best_move(const SearchRequest& request);
    bool stop();
    void new_game(const std::optional<std::string>& start_fen = std::nullopt);
    [[nodiscard]] bool searching() const;
    void set_machine_exchange(std::shared_ptr<MachineExchange> exchange);

    // Under the adapter's search lock, before a dialogue with the engine: reads the "readyok"
    // answers that `new_game` left owed.
    void settle_new_game();
    // A new run of the engine was launched: the answers the last run owed will not come.
    void engine_launched();

private:
    // The one read of the machine exchange; none for an ordinary engine.
    [[nodiscard]] std::shared_ptr<MachineExchange> _exchange() const;
    void _start_new_game_if_due(const SearchRequest& request);
    std::optional<std::string> _wait_for_move(EngineProcess& session, const SearchRequest& request,
                                              Clock::time_point go_time, bool entry_sync);
    std::optional<std::string> _quick_move_after_restart(const OutputCallback& output);
    void _log_move_now(const char* what, Clock::time_point go_time) const;

    EngineAdapter& engine_;
    SearchRecord& record_;

    // Search and new-game flags shared with the user-interface thread, and the exchange.
    mutable std::mutex mutex_;
    bool searching_ = false;
    int starting_ = 0;  // calls that have begun and not yet sent "go"
    bool own_pace_search_ = false;
    bool interrupt_pending_ = false;
    bool newgame_pending_ = true;
    int readyok_owed_ = 0;
    std::optional<std::string> game_start_;
    std::vector<std::string> moves_sent_;
    std::string current_position_;
    std::shared_ptr<MachineExchange> exchange_;
};

}  // namespace kx
