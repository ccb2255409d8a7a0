/*
 * Sends events from a second thread through two sinks into one queue and takes them out on the
 * test's thread. A sink stamps its generation number on what it passes. One thread does the
 * sending, so the order 0 to 999 is certain.
 */
#include "core/match/match_event_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace kx {
namespace {

TEST(MatchEventQueue, CarriesEventsInOrderWithTheirGenerationAndEmptiesOnTaking) {
    const auto queue = std::make_shared<MatchEventQueue>();
    const MatchEventSink first = queue_sink(queue, 1);
    const MatchEventSink second = queue_sink(queue, 2);
    std::thread match([&] {
        for (int i = 0; i < 1000; ++i) {
            MatchEvent event;
            event.type = MatchEventType::output;
            event.line = std::to_string(i);
            (i % 2 ? second : first)(event);
        }
    });
    std::vector<MatchEventQueue::Entry> taken;
    // take_all can come back empty while the thread is still sending, so the loop asks again until
    // 1000 entries have arrived.
    while (taken.size() < 1000) {
        for (MatchEventQueue::Entry& entry : queue->take_all()) taken.push_back(std::move(entry));
    }
    match.join();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(taken[i].event.line, std::to_string(i));
        EXPECT_EQ(taken[i].generation, i % 2 ? 2u : 1u);
    }
    EXPECT_TRUE(queue->take_all().empty());
    first(MatchEvent{});
    queue->clear();
    EXPECT_TRUE(queue->take_all().empty());
}

}  // namespace
}  // namespace kx
