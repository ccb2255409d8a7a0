#pragma once
// What the displays read of a search while it runs and after it ends: the merged search info,
// the search rows, the raw protocol lines (also with their times), the book-move flag, the
// position searched and the note on a move the engine could not give.
//
// Thread-safe: the search worker writes it, any thread reads it; every getter returns a copy.

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/uci_info.h"

namespace kx {

inline constexpr std::size_t TIMED_OUTPUT_LINES = 200;
inline constexpr std::size_t RAW_OUTPUT_LINES = 60;

struct TimedLine {
    double seconds = 0.0;  // since the engine was launched
    std::string line;
};

class SearchRecord {
public:
    using Clock = std::chrono::steady_clock;

    // A search of `fen` begins: the info, book flag, protocol lines and rows of the last one go.
    void begin(std::string fen);
    // As `begin`, without a position.
    void clear();
    // The engine was launched again: the timed lines of its last run go.
    void clear_timed_output();
    // Empty: no note.
    void set_no_move_note(std::string note);

    // A protocol line such as "bestmove", received at `when`.
    void note_protocol_line(const std::string& line, Clock::time_point when);
    // An "info" line: a protocol line whose fields go into the info and the search rows. The raw
    // lines keep only the newest RAW_OUTPUT_LINES at this point (a "bestmove" after them is kept).
    void note_info_line(const std::string& line, Clock::time_point when);
    // What an emulated computer showed of its search: merged into the info, and a search row
    // noted from the merged info.
    void note_machine_info(const SearchInfo& found);
    // A move arrived at once: without a reported depth or node count it is taken for a book move.
    void infer_book_move();

    [[nodiscard]] SearchInfo status() const;
    [[nodiscard]] bool is_book_move() const;
    [[nodiscard]] std::vector<std::string> output() const;
    [[nodiscard]] std::vector<SearchInfo> rows() const;
    [[nodiscard]] std::string fen() const;
    // The times count from `launched`, the start of the engine's current run.
    [[nodiscard]] std::vector<TimedLine> timed_output(Clock::time_point launched) const;
    [[nodiscard]] std::string no_move_note() const;

private:
    void _note_line_locked(const std::string& line, Clock::time_point when);

    mutable std::mutex mutex_;
    SearchInfo info_;
    bool book_ = false;
    std::deque<std::string> output_;
    std::vector<SearchInfo> rows_;
    std::string fen_;
    std::deque<std::pair<Clock::time_point, std::string>> timed_output_;
    std::string no_move_note_;
};

}  // namespace kx
