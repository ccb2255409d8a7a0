#include "core/match/search_watchdog.h"

#include <utility>

#include "platform/thread_name.h"

namespace kx {

SearchWatchdog::SearchWatchdog() : thread_([this] { _watch(); }) {}

SearchWatchdog::~SearchWatchdog() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SearchWatchdog::arm(Clock::time_point deadline, std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        deadline_ = deadline;
        action_ = std::move(action);
        fired_ = false;
    }
    changed_.notify_all();
}

bool SearchWatchdog::disarm() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !acting_; });
    deadline_.reset();
    action_ = nullptr;
    return std::exchange(fired_, false);
}

void SearchWatchdog::_watch() {
    name_this_thread("match-watchdog");
    std::unique_lock lock(mutex_);
    while (!closing_) {
        if (!deadline_) {
            changed_.wait(lock);
            continue;
        }
        if (Clock::now() < *deadline_) {
            changed_.wait_until(lock, *deadline_);
            continue;
        }
        std::function<void()> action = std::exchange(action_, nullptr);
        deadline_.reset();
        fired_ = true;
        acting_ = true;
        lock.unlock();
        if (action) action();
        lock.lock();
        acting_ = false;
        changed_.notify_all();
    }
}

}  // namespace kx
