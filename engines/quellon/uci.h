#pragma once
// The engine behind the UCI text protocol: the commands are read on one thread (handle), searches
// and perft counts run on a worker thread of their own, so that "isready", "stop" and "ponderhit"
// are answered while it works. Output lines are written whole under a mutex and flushed.

#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/chess/board.h"
#include "engines/quellon/search.h"
#include "engines/quellon/transposition_table.h"

namespace kx::quellon {

inline constexpr std::string_view ENGINE_NAME = "Quellon";
inline constexpr std::string_view ENGINE_AUTHOR = "the KELMORATHIX 3100 developers";

// One line at a time to the GUI, from any thread.
class UciOutput {
public:
    explicit UciOutput(std::ostream& out) : out_(out) {}
    void line(const std::string& text);

private:
    std::mutex mutex_;
    std::ostream& out_;
};

class UciEngine {
public:
    explicit UciEngine(std::ostream& out);
    // Stops and joins a running search.
    ~UciEngine();
    UciEngine(const UciEngine&) = delete;
    UciEngine& operator=(const UciEngine&) = delete;

    // Handles one line of input. False after "quit". Call from one thread only.
    bool handle(std::string_view line);

private:
    void go(const SearchLimits& limits);
    void perft(int depth);
    void set_option(std::string_view name, std::string_view value);
    // Asks a running search to end and waits for its "bestmove".
    void stop_and_wait();
    // Waits for a running search to end by itself; one that would wait for "stop" is stopped.
    void finish_search();
    void release(bool stop, bool ponderhit);

    UciOutput out_;
    TranspositionTable table_;
    SearchSignals signals_;
    Searcher searcher_;
    chess::Board board_;
    std::optional<std::string> position_error_;  // set when the last "position" could not be used
    std::thread worker_;
    bool open_ended_ = false;  // the running search waits for "stop" or "ponderhit"
    int move_overhead_ms_;
};

}  // namespace kx::quellon
