/*
 * Reads UCI commands on the caller's thread and runs at most one search or perft count on a
 * worker. Commands that change the position, the options or the table first join that worker, so
 * the shared table and searcher have one user at a time. While it runs, the worker is reached only
 * through the signals, which release changes under their mutex. Each job gets its own copy of the
 * board, and both threads answer through the same locked output.
 */
#include "engines/quellon/uci.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/perft.h"
#include "core/chess/uci_move.h"
#include "engines/quellon/bench.h"
#include "engines/quellon/evaluation.h"
#include "engines/quellon/uci_commands.h"

namespace kx::quellon {

using namespace chess;

namespace {

constexpr int DEFAULT_MOVE_OVERHEAD_MS = 30;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;

// The whole text must be a number: "12x", an empty text and a value that overflows all give
// nullopt.
std::optional<long long> read_integer(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Without the flush an answer could sit in the stream's buffer while the GUI waits for it.
void UciOutput::line(const std::string& text) {
    std::lock_guard lock(mutex_);
    out_ << text << '\n';
    out_.flush();
}

// The searcher holds references to the table and the signals and a callback that captures this.
// The members it uses must therefore stay declared before it, and the engine must not change its
// address.
UciEngine::UciEngine(std::ostream& out)
    : out_(out),
      searcher_(table_, signals_, [this](const std::string& text) { out_.line(text); }),
      move_overhead_ms_(DEFAULT_MOVE_OVERHEAD_MS) {}

// Destroying a thread that is still joinable terminates the program, and the worker uses members
// of this object.
UciEngine::~UciEngine() { stop_and_wait(); }

// The flags change under the mutex so that a search about to wait cannot miss the wake-up between
// its check and its sleep.
void UciEngine::release(bool stop, bool ponderhit) {
    {
        std::lock_guard lock(signals_.mutex);
        if (stop) signals_.stop = true;
        if (ponderhit && signals_.pondering) {
            // The new start is written before pondering is cleared, so a search that sees
            // pondering end never measures from the old "go".
            signals_.start = std::chrono::steady_clock::now();
            signals_.pondering = false;
        }
    }
    signals_.wake.notify_all();
}

// A worker that has finished by itself stays joinable until it is joined here or in finish_search.
void UciEngine::stop_and_wait() {
    if (!worker_.joinable()) return;
    release(true, false);
    worker_.join();
}

// An open-ended search must be stopped before the join: the "stop" it waits for would have to be
// read by this very thread, which would block forever. Other searches run to their own limit.
void UciEngine::finish_search() {
    if (!worker_.joinable()) return;
    if (open_ended_) release(true, false);
    worker_.join();
}

// The words are views into `line`, so nothing may keep them after the call. A blank line is
// ignored.
bool UciEngine::handle(std::string_view line) {
    const std::vector<std::string_view> all = split_words(line);
    if (all.empty()) return true;
    const std::string_view command = all[0];
    const std::vector<std::string_view> words(all.begin() + 1, all.end());

    if (command == "uci") {
        out_.line("id name " + std::string(ENGINE_NAME));
        out_.line("id author " + std::string(ENGINE_AUTHOR));
        out_.line("option name Hash type spin default " + std::to_string(TranspositionTable::DEFAULT_MB) +
                  " min 1 max " + std::to_string(TranspositionTable::MAX_MB));
        out_.line("option name Clear Hash type button");
        out_.line("option name Ponder type check default false");
        out_.line("option name Move Overhead type spin default " + std::to_string(DEFAULT_MOVE_OVERHEAD_MS) +
                  " min 0 max " + std::to_string(MAX_MOVE_OVERHEAD_MS));
        out_.line("uciok");
    } else if (command == "isready") {
        out_.line("readyok");
    } else if (command == "ucinewgame") {
        finish_search();
        table_.clear();
        searcher_.clear();
    } else if (command == "setoption") {
        finish_search();
        const OptionSetting setting = parse_setoption(words);
        set_option(setting.name, setting.value);
    } else if (command == "position") {
        finish_search();
        Parsed<Board> parsed = parse_position(words);
        if (parsed) {
            board_ = std::move(*parsed.value);
            position_error_.reset();
        } else {
            // board_ keeps the previous position, but the stored error makes "go", perft and
            // "eval" refuse to use it until a "position" succeeds.
            position_error_ = parsed.error;
            out_.line("info string " + parsed.error);
        }
    } else if (command == "go") {
        finish_search();
        const SearchLimits limits = parse_go(words);
        if (limits.perft > 0)
            perft(limits.perft);
        else
            go(limits);
    } else if (command == "stop") {
        // Joining here puts the "bestmove" out before the next command is read.
        stop_and_wait();
    } else if (command == "ponderhit") {
        // No join: the search goes on, now against its restarted clock, and answers when it is
        // done.
        release(false, true);
    } else if (command == "quit") {
        stop_and_wait();
        return false;
    } else if (command == "d") {
        out_.line("Fen: " + write_fen(board_));
    } else if (command == "eval") {
        out_.line(position_error_ ? "info string " + *position_error_
                                  : "Static evaluation: " + std::to_string(evaluate(board_)));
    } else if (command == "bench") {
        finish_search();
        const auto depth = words.empty() ? std::nullopt : read_integer(words[0]);
        // This call holds the command thread, so no further line is handled until it returns. A
        // missing or unreadable depth means 12; "bench 50" runs at 30.
        run_bench(int(std::clamp<long long>(depth.value_or(12), 1, 30)), table_, signals_, out_);
    } else if (command != "debug" && command != "register") {
        out_.line("info string Unknown command: " + std::string(line.substr(0, 200)));
    }
    return true;
}

// Needs the worker joined, as resizing or clearing the table would pull it from under a search. An
// unreadable number leaves the setting as it was, and one out of range is clamped: Hash 0 becomes
// 1. "Ponder" is accepted without effect, since "go ponder" itself asks for pondering.
void UciEngine::set_option(std::string_view name, std::string_view value) {
    if (same_name(name, "Hash")) {
        if (const auto mb = read_integer(value)) table_.resize(std::size_t(std::clamp<long long>(*mb, 1, TranspositionTable::MAX_MB)));
    } else if (same_name(name, "Clear Hash")) {
        table_.clear();
    } else if (same_name(name, "Move Overhead")) {
        if (const auto ms = read_integer(value)) move_overhead_ms_ = int(std::clamp<long long>(*ms, 0, MAX_MOVE_OVERHEAD_MS));
    } else if (!same_name(name, "Ponder")) {
        out_.line("info string No such option: " + std::string(name.substr(0, 200)));
    }
}

// The signals are reset before the thread starts; done by the worker, the reset could wipe out a
// "stop" that arrives right after "go". The previous worker must already be joined, because
// assigning to a joinable thread terminates the program.
void UciEngine::go(const SearchLimits& limits) {
    signals_.stop = false;
    signals_.pondering = limits.ponder;
    signals_.start = std::chrono::steady_clock::now();
    open_ended_ = limits.infinite || limits.ponder;
    if (position_error_) {
        out_.line("info string " + *position_error_);
        // A "go" is answered even without a usable position, so that the GUI does not wait for a
        // move.
        out_.line("bestmove (none)");
        return;
    }
    // Limits and board are captured by value: `limits` belongs to the caller, and board_ stays
    // readable by "d" and "eval" during the search.
    worker_ = std::thread([this, limits, board = board_] {
        const SearchResult result = searcher_.run(board, limits, move_overhead_ms_);
        if (result.best.is_none()) {
            // Without a legal move, being in check means mate and anything else stalemate.
            out_.line(board.in_check() ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
            out_.line("bestmove (none)");
        } else if (result.ponder.is_none()) {
            out_.line("bestmove " + to_uci(result.best));
        } else {
            out_.line("bestmove " + to_uci(result.best) + " ponder " + to_uci(result.ponder));
        }
    });
}

void UciEngine::perft(int depth) {
    signals_.stop = false;
    signals_.pondering = false;
    open_ended_ = false;
    if (position_error_) {
        out_.line("info string " + *position_error_);
        return;
    }
    worker_ = std::thread([this, depth, board = board_]() mutable {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t total = 0;
        for (const Move m : generate_legal(board)) {
            // The stop flag is read only between root moves, so "stop" waits for the current
            // move's count, and the total then covers just the moves listed.
            if (signals_.stop) break;
            board.make_move(m);
            const std::uint64_t count = chess::perft(board, depth - 1);
            board.unmake_move();
            total += count;
            out_.line(to_uci(m) + ": " + std::to_string(count));
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        out_.line("");
        out_.line("Nodes searched: " + std::to_string(total));
        out_.line("info string perft time " + std::to_string(ms) + " ms");
    });
}

}  // namespace kx::quellon
