/*
 * Hands events between threads through one vector guarded by a mutex, each entry tagged with its
 * sender's generation.
 */
#include "core/match/match_event_queue.h"

#include <utility>

namespace kx {

const char* side_name(chess::Color side) { return side == chess::WHITE ? "WHITE" : "BLACK"; }

void MatchEventQueue::push(std::uint64_t generation, MatchEvent event) {
    std::lock_guard lock(mutex_);
    entries_.push_back({generation, std::move(event)});
}

std::vector<MatchEventQueue::Entry> MatchEventQueue::take_all() {
    std::lock_guard lock(mutex_);
    // Swapping the vector out keeps the lock short: the caller works through the events without
    // holding up push.
    return std::exchange(entries_, {});
}

void MatchEventQueue::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

MatchEventSink queue_sink(std::shared_ptr<MatchEventQueue> queue, std::uint64_t generation) {
    return [queue = std::move(queue), generation](MatchEvent event) { queue->push(generation, std::move(event)); };
}

}  // namespace kx
