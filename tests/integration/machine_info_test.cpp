// The information keys of the emulated computers end to end: the real engine adapter starts the
// fake emulator as the machine (its launcher named after the machine key), hands the key
// sequences to it through the command file during the search, and reads what it shows into
// the search record, as the engine display's tick does.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/engine/engine_adapter.h"
#include "support/fake_emulator.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class MachineInfo : public ::testing::Test {
protected:
    std::shared_ptr<EngineAdapter> machine(const std::string& key, const std::string& args) {
        const auto launcher = testing::write_fake_emulator_launcher(folder.path(), key + ".bat", args);
        return EngineAdapter::create(launcher, 10);
    }

    // Searches on a worker while this thread ticks every 300 ms; answers the move and how many
    // ticks found something new.
    static std::pair<std::optional<std::string>, int> search_and_tick(EngineAdapter& adapter,
                                                                      std::vector<std::string> moves = {}) {
        SearchRequest request{START, {}, GameHistory{START, std::move(moves)}, {}};
        request.limits.own_pace = true;
        auto search = std::async(std::launch::async, [&] { return adapter.best_move_from_fen(request); });
        int redraws = 0;
        while (search.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready)
            redraws += adapter.collect_machine_info() ? 1 : 0;
        return {search.get(), redraws};
    }

    // Ticks after the move until `done` holds or `seconds` pass.
    template <typename Done>
    static bool tick_until(EngineAdapter& adapter, Done done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && !done()) {
            adapter.collect_machine_info();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return done();
    }

    testing::TempFolder folder;
    testing::ScopedEnv tmpdir{"TMPDIR", folder.path().string()};
};

TEST_F(MachineInfo, OrdinaryLaunchersHaveNoKeyTable) {
    EXPECT_EQ(machine("fakemachine", "")->machine_info(), nullptr);
    EXPECT_EQ(machine("milano", "")->machine_info(), &milano_keys());
}

TEST_F(MachineInfo, MilanoInfoPagesDuringItsSearch) {
    auto adapter = machine("milano", "--display lcd --machine milano --think-ms 6500");
    const auto [move, redraws] = search_and_tick(*adapter);
    EXPECT_TRUE(move);
    const SearchInfo info = adapter->get_status();
    EXPECT_TRUE(info.score) << "evaluation page";
    EXPECT_TRUE(info.depth) << "evaluation page";
    EXPECT_TRUE(info.nodes) << "positions page";
    ASSERT_TRUE(info.pv) << "line page";
    EXPECT_GE(redraws, 2);
    EXPECT_FALSE(adapter->get_search_rows().empty());
    EXPECT_FALSE(adapter->machine_display_log().empty());
}

TEST_F(MachineInfo, Mm5EvaluationAfterItsTwoKeys) {
    auto adapter = machine("mm5", "--display 7seg --machine mm5 --think-ms 5000");
    const auto [move, redraws] = search_and_tick(*adapter);
    EXPECT_TRUE(move);
    ASSERT_TRUE(adapter->get_status().score);
    EXPECT_EQ(adapter->get_status().score->kind, Score::Kind::centipawns);
    EXPECT_GE(redraws, 1);
}

TEST_F(MachineInfo, ConchessLedsAfterItsMove) {
    auto adapter = machine("concvicp", "--display 7seg --machine conchess --think-ms 300");
    const auto [move, redraws] = search_and_tick(*adapter);
    ASSERT_TRUE(move);
    EXPECT_TRUE(tick_until(
        *adapter, [&] { return adapter->get_status().depth.has_value(); }, 20.0));
    const SearchInfo info = adapter->get_status();
    ASSERT_TRUE(info.score);
    EXPECT_EQ(info.score->value, 625);
    EXPECT_EQ(info.depth, 4);
    ASSERT_TRUE(info.pv);
    EXPECT_EQ(info.pv->rfind(*move + " ", 0), 0u) << *info.pv;
}

TEST_F(MachineInfo, RenaissanceLineAndAnalystBytes) {
    auto renaissance = machine("sparc", "--display seglcd --machine renaissance --think-ms 2500");
    search_and_tick(*renaissance);
    ASSERT_TRUE(renaissance->get_status().score);
    EXPECT_LT(renaissance->get_status().score->value, 0);

    auto analyst = machine("analystdpp", "--display seglcd --machine analyst --think-ms 2500");
    const auto [move, redraws] = search_and_tick(*analyst);
    const SearchInfo info = analyst->get_status();
    EXPECT_TRUE(info.depth);
    ASSERT_TRUE(info.pv);
    EXPECT_EQ(info.pv->size(), 4u) << "the best move so far, read from its two square bytes";
}

TEST_F(MachineInfo, APluginThatNeverTakesUpItsCommandsLeavesTheSearchAlone) {
    auto adapter = machine("milano", "--display lcd --machine milano --think-ms 3000 --deaf");
    const auto move = search_and_tick(*adapter).first;
    EXPECT_TRUE(move);
    // Only the page the machine shows by itself is read: no evaluation, no positions.
    EXPECT_FALSE(adapter->get_status().score);
    EXPECT_FALSE(adapter->get_status().nodes);
}

TEST_F(MachineInfo, DashesAsTheMoveAreNoMoveAndRequestNothing) {
    auto adapter = machine("concvicp", "--display 7seg --machine conchess --think-ms 200 --bestmove ----");
    const auto [move, redraws] = search_and_tick(*adapter);
    EXPECT_FALSE(move);
    EXPECT_FALSE(adapter->no_move_note().empty());
    EXPECT_FALSE(tick_until(
        *adapter, [&] { return adapter->get_status().score.has_value(); }, 4.0));
}

TEST_F(MachineInfo, ASlowNewGameStillGetsItsKeysAfterTheEntry) {
    auto adapter = machine("mm5", "--display 7seg --machine mm5 --think-ms 5500 --newgame-ms 3000");
    const auto started = std::chrono::steady_clock::now();
    const auto [move, redraws] = search_and_tick(*adapter, {});
    EXPECT_TRUE(move);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(adapter->get_status().score);
}

}  // namespace
}  // namespace kx
