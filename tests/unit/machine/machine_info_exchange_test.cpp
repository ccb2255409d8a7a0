#include "core/machine/machine_info_exchange.h"

#include <gtest/gtest.h>

namespace kx {
namespace machine_info_exchange_test {
namespace {

using Lines = std::vector<std::string>;
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// An exchange on a clock the test moves, recording every command file and every wait.
struct Bench {
    explicit Bench(const KeyTable& keys)
        : display(std::make_shared<MachineDisplay>([this] { return now; })),
          exchange(
              keys, display, [this](const Lines& lines) { sent.push_back(lines); }, [this] { return now; },
              [this](double seconds) {
                  waited.push_back(seconds);
                  now += seconds;
              },
              [this](const std::string& line) { log.push_back(line); }) {}

    double now = 100.0;
    std::shared_ptr<MachineDisplay> display;
    MachineInfoExchange exchange;
    std::vector<Lines> sent;
    std::vector<double> waited;
    Lines log;
};

TEST(MachineInfoExchange, MilanoSearchEndingBeforeItsSettleNeverPresses) {
    Bench bench(milano_keys());
    EXPECT_TRUE(bench.exchange.syncs_entry());
    bench.exchange.prepare_search(START, {});
    bench.exchange.moves_entered(0.42);
    EXPECT_EQ(bench.log, Lines{"the plugin has entered the moves 0.4 s after go: the machine's keys in 1.5 s"});
    bench.now += 1.0;
    EXPECT_FALSE(bench.exchange.collect());
    bench.exchange.machine_moved("e2e4");
    EXPECT_EQ(bench.sent, (std::vector<Lines>{{"clear"}, {"clear"}}));
    bench.now += 5.0;
    EXPECT_FALSE(bench.exchange.collect());
    EXPECT_EQ(bench.sent.size(), 2u);
}

TEST(MachineInfoExchange, MilanoSequenceGoesAfterItsSettleAndIsCleanedUpAtTheMove) {
    Bench bench(milano_keys());
    bench.exchange.prepare_search(START, {});
    bench.exchange.moves_entered(0.5);
    bench.now += 1.5;
    EXPECT_FALSE(bench.exchange.collect());
    ASSERT_EQ(bench.sent.size(), 2u);
    EXPECT_EQ(bench.sent[1].size(), 2u + 200u + 2u);
    EXPECT_FALSE(bench.exchange.collect()) << "nothing shown yet";
    bench.exchange.machine_moved("e2e4");
    EXPECT_EQ(bench.sent.back(), (Lines{"clear", "wait 180", "press :KEY 2 15 30", "press :KEY 2 15 30"}));
}

TEST(MachineInfoExchange, Mm5SequenceIsDueAfterTheEntrySync) {
    Bench bench(mm5_keys());
    bench.exchange.prepare_search(START, {});
    bench.now += 10.0;  // a long entry: the wait counts from "readyok", not from "go"
    bench.exchange.moves_entered(10.0);
    bench.now += 1.9;
    EXPECT_FALSE(bench.exchange.collect());
    EXPECT_EQ(bench.sent.size(), 1u);
    bench.now += 0.1;
    EXPECT_FALSE(bench.exchange.collect());
    EXPECT_EQ(bench.sent.back(), (Lines{"clear", "wait 30", "press :KEY1_3 128 15 60", "press :KEY2_3 128 15 60"}));
}

TEST(MachineInfoExchange, SameReadingRedrawsOnce) {
    Bench timed(conchess_keys());
    timed.exchange.prepare_search(START, {});
    timed.exchange.machine_moved("e2e4");
    timed.display->note("0.3 = 1");
    timed.now += 1.0;
    timed.display->note("9.4 = 1");
    timed.now += 1.5;
    timed.display->note("9.4 = 0");
    const auto reading = timed.exchange.collect();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->depth, 10);
    EXPECT_FALSE(timed.exchange.collect());
}

TEST(MachineInfoExchange, VictoriaSelectionNotBegunIsDroppedAndSentAgain) {
    Bench bench(conchess_victoria_keys());
    EXPECT_FALSE(bench.exchange.syncs_entry());
    bench.exchange.prepare_search(START, {});
    bench.exchange.machine_moved("e2e4");
    EXPECT_EQ(bench.sent.back().size(), 7u) << "with the three selection keys";
    bench.now += 0.1;
    bench.exchange.prepare_search(START, {"e2e4", "e7e5"});
    EXPECT_TRUE(bench.waited.empty());
    EXPECT_EQ(bench.sent.back(), Lines{"clear"});
    bench.exchange.machine_moved("g1f3");
    EXPECT_EQ(bench.sent.back().size(), 7u) << "the selection goes again";
}

TEST(MachineInfoExchange, VictoriaWaitsForSelectionKeysInFlightThenEndsTheDisplay) {
    Bench bench(conchess_victoria_keys());
    bench.exchange.prepare_search(START, {});
    bench.exchange.machine_moved("e2e4");
    bench.now += 3.0;  // the selection keys are being pressed
    bench.exchange.prepare_search(START, {"e2e4", "e7e5"});
    ASSERT_EQ(bench.waited.size(), 2u);
    EXPECT_NEAR(bench.waited[0], 2.5 + 2.75 + 0.15 - 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(bench.waited[1], 0.8);
    const std::vector<Lines> tail(bench.sent.end() - 2, bench.sent.end());
    EXPECT_EQ(tail, (std::vector<Lines>{{"clear", "press :IN.0 1 15 30"}, {"clear"}}));
    bench.exchange.machine_moved("g1f3");
    EXPECT_EQ(bench.sent.back().size(), 4u) << "the selection was made";
    bench.exchange.machine_reset();
    bench.exchange.prepare_search(START, {});
    bench.exchange.machine_moved("e2e4");
    EXPECT_EQ(bench.sent.back().size(), 7u) << "a reset asks for it again";
}

TEST(MachineInfoExchange, RenaissanceSelectionGoesAloneAfterTheFirstMove) {
    Bench bench(analyst_dpp_keys());
    bench.exchange.prepare_search(START, {});
    bench.exchange.moves_entered(0.3);
    EXPECT_EQ(bench.sent.back(),
              (Lines{"clear", "wait 0", "watch :maincpu program 486d 1", "watch :maincpu program 489e 2"}));
    bench.exchange.machine_moved("e2e4");
    ASSERT_GE(bench.sent.size(), 2u);
    EXPECT_EQ(bench.sent[bench.sent.size() - 2], Lines{"clear"});
    EXPECT_EQ(bench.sent.back().front(), "clear");
    EXPECT_EQ(bench.sent.back().size(), 5u);
    bench.exchange.prepare_search(START, {});
    bench.exchange.moves_entered(0.3);
    bench.exchange.machine_moved("d2d4");
    EXPECT_EQ(bench.sent.back(), Lines{"clear"}) << "made once per reset";
}

TEST(MachineInfoExchange, AnalystBytesAndLineAreRead) {
    Bench bench(analyst_dpp_keys());
    bench.exchange.prepare_search(START, {});
    bench.exchange.moves_entered(0.3);
    bench.display->note("mem.486d = 5");
    bench.display->note("mem.489e = 65");
    bench.display->note("mem.489f = 67");
    const auto reading = bench.exchange.collect();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->depth, 5);
    EXPECT_EQ(reading->pv, "e2e4");
}

}  // namespace
}  // namespace machine_info_exchange_test
}  // namespace kx
