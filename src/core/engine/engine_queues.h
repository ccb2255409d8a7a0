#pragma once
// What the reader threads of an engine hand over: its output lines with the end and interrupt
// markers, its latest error lines, and one-shot signals.
//
// Every member is safe from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kx {

struct OutputEntry {
    // Markers are kinds of their own, so no engine line can equal them.
    enum class Kind { line, end, interrupt };
    Kind kind = Kind::line;
    std::string text;
};

// First in, first out. Lines beyond `byte_limit` push the oldest waiting lines out (never a
// marker), so an engine that prints while nobody reads cannot exhaust memory.
class OutputQueue {
public:
    explicit OutputQueue(std::size_t byte_limit) : byte_limit_(byte_limit) {}

    // One wake-up for all the lines of one read.
    void push_lines(std::vector<std::string> lines);
    void push_end();
    void push_interrupt();
    // The next entry, waiting at most `limit`. The end marker stays once reached, so every
    // later wait sees it at once instead of waiting out its time.
    [[nodiscard]] std::optional<OutputEntry> pop(std::chrono::steady_clock::duration limit);
    // Drops the waiting lines and interrupts; an end marker stays.
    void discard_lines();

private:
    void _push(OutputEntry entry);

    const std::size_t byte_limit_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<OutputEntry> entries_;
    std::size_t bytes_ = 0;
};

// The most recent `capacity` lines.
class RecentLines {
public:
    explicit RecentLines(std::size_t capacity) : capacity_(capacity) {}

    void push(std::string line);
    // Empties the store and returns what it held, oldest first.
    [[nodiscard]] std::vector<std::string> take_all();

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Raised once, never lowered.
class OneShotSignal {
public:
    void raise();
    [[nodiscard]] bool is_raised();
    // True when raised within `limit`.
    [[nodiscard]] bool wait_for(std::chrono::steady_clock::duration limit);

private:
    std::mutex mutex_;
    std::condition_variable raised_;
    bool value_ = false;
};

}  // namespace kx
