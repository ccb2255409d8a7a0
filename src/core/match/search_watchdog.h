#pragma once
// The match runner's own timer over an engine's search: when an engine has not answered by its
// deadline, the watchdog acts (the runner closes the engine, which ends the wait for its move),
// so an engine that disregards its clock or never answers cannot hold a game up.
//
// Threads: `arm` and `disarm` are called by one thread (the match thread); the action runs on the
// watchdog's own thread. The destructor joins it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kx {

class SearchWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    SearchWatchdog();
    ~SearchWatchdog();
    SearchWatchdog(const SearchWatchdog&) = delete;
    SearchWatchdog& operator=(const SearchWatchdog&) = delete;

    // Runs `action` once at `deadline` unless disarmed first; replaces an armed deadline.
    void arm(Clock::time_point deadline, std::function<void()> action);
    // True when the action ran (or is running: it is waited for).
    bool disarm();

private:
    void _watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> deadline_;
    std::function<void()> action_;
    bool acting_ = false;
    bool fired_ = false;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace kx
