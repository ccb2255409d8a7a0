#pragma once
// Carries match events from the match threads to the thread that shows them, which takes what has
// come every 50 ms. Each event is tagged with the generation of the game that sent it, so events of
// a stopped or replaced game can be told apart and dropped.
//
// Threads: every call may come from any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/match/match_event.h"

namespace kx {

class MatchEventQueue {
public:
    struct Entry {
        std::uint64_t generation = 0;
        MatchEvent event;
    };

    void push(std::uint64_t generation, MatchEvent event);
    // Everything queued so far, oldest first; the queue is empty afterwards.
    [[nodiscard]] std::vector<Entry> take_all();
    void clear();

private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

// A runner's sink that queues its events under `generation`; it shares the queue, so a runner that
// outlives its console never writes into freed memory.
[[nodiscard]] MatchEventSink queue_sink(std::shared_ptr<MatchEventQueue> queue, std::uint64_t generation);

}  // namespace kx
