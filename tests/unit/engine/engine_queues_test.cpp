#include "core/engine/engine_queues.h"

#include <gtest/gtest.h>

#include <thread>

namespace kx {
namespace {

using namespace std::chrono_literals;
using EntryKind = OutputEntry::Kind;

std::vector<std::string> drain(OutputQueue& queue) {
    std::vector<std::string> seen;
    while (auto entry = queue.pop(0ms)) {
        seen.push_back(entry->kind == EntryKind::line ? entry->text : entry->kind == EntryKind::end ? "<end>" : "<interrupt>");
        if (entry->kind == EntryKind::end) break;
    }
    return seen;
}

TEST(OutputQueue, AFloodPushesOutTheOldestLinesButNoMarker) {
    OutputQueue queue(10);
    queue.push_interrupt();
    queue.push_lines({"aaaa", "bbbb"});
    queue.push_lines({"cccc", "dddd"});
    queue.push_end();
    EXPECT_EQ(drain(queue), (std::vector<std::string>{"<interrupt>", "cccc", "dddd", "<end>"}));
}

TEST(OutputQueue, AnOversizedLineStillArrives) {
    OutputQueue queue(4);
    queue.push_lines({"0123456789"});
    EXPECT_EQ(drain(queue), std::vector<std::string>{"0123456789"});
}

TEST(OutputQueue, TheEndStaysOnceReached) {
    OutputQueue queue(100);
    queue.push_lines({"bestmove e2e4"});
    queue.push_end();
    queue.push_interrupt();
    EXPECT_EQ(queue.pop(0ms)->text, "bestmove e2e4");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(queue.pop(0ms)->kind, EntryKind::end);
}

TEST(OutputQueue, DiscardKeepsTheEnd) {
    OutputQueue queue(100);
    queue.push_lines({"late bestmove"});
    queue.push_interrupt();
    queue.discard_lines();
    EXPECT_FALSE(queue.pop(0ms));
    queue.push_lines({"x"});
    queue.push_end();
    queue.discard_lines();
    EXPECT_EQ(drain(queue), std::vector<std::string>{"<end>"});
}

TEST(OutputQueue, PopWaitsForAWriterOrTheLimit) {
    OutputQueue queue(100);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.pop(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    std::thread writer([&] {
        std::this_thread::sleep_for(20ms);
        queue.push_lines({"readyok"});
    });
    const auto entry = queue.pop(5s);
    writer.join();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, "readyok");
}

TEST(RecentLines, KeepsTheNewestAndEmptiesWhenTaken) {
    RecentLines lines(3);
    for (int i = 1; i <= 5; ++i) lines.push(std::to_string(i));
    EXPECT_EQ(lines.take_all(), (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_TRUE(lines.take_all().empty());
}

TEST(OneShotSignal, StaysRaised) {
    OneShotSignal signal;
    EXPECT_FALSE(signal.wait_for(1ms));
    signal.raise();
    EXPECT_TRUE(signal.is_raised());
    EXPECT_TRUE(signal.wait_for(0ms));
}

}  // namespace
}  // namespace kx
