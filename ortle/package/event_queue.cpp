/*
 * Passes events between threads through one mutex-guarded deque. Pushing appends, or overwrites a
 * mismatch waiting at the back, and draining empties the deque in arrival order.
 */
#include "event_queue.h"

#include <algorithm>

namespace ortle {

namespace {

bool is_mismatch(const Event& event) {
    return event.type == EventType::SYNC_STATE && event.get("state") == sync_state_value(SyncState::MISMATCH);
}

}  // namespace

void EventQueue::push(Event event) {
    std::lock_guard lock(mutex_);
    // Only the latest difference matters: the console shows one.
    if (is_mismatch(event) && !events_.empty() && is_mismatch(events_.back())) {
        // Only the back is compared: a mismatch followed by another event stays, which keeps the
        // order of events.
        events_.back() = std::move(event);
        return;
    }
    if (events_.size() >= MAX_EVENTS) {
        // With 256 waiting, the oldest goes before the new one enters.
        events_.pop_front();
        ++dropped_;
    }
    events_.push_back(std::move(event));
}

std::vector<Event> EventQueue::drain() {
    std::lock_guard lock(mutex_);
    std::vector<Event> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
}

std::size_t EventQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace ortle
