// The match runner over real processes: real engines for whole games, pause and stop; our fake
// engines for the faults a real engine will not produce on demand.
#include "core/match/engine_match_runner.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "engine_test_support.h"
#include "support/quellon_path.h"
#include "support/scoped_env.h"

// Named, so that the unity build does not mix these names with other tests'.
namespace kx::match_runner_tests {

using namespace std::chrono_literals;
using chess::BLACK;
using chess::WHITE;

constexpr const char* STOCKFISH = "/usr/games/stockfish";
constexpr const char* GLAURUNG = "/usr/games/glaurung";
constexpr const char* TOGA = "/usr/games/toga2";
constexpr const char* ETHEREAL = "/usr/games/ethereal-chess";

EngineSpec bare(const std::filesystem::path& path) {
    return EngineSpec{path.string(), std::nullopt, Json::object(), false};
}

MatchSettings clock_of(double minutes) { return MatchSettings{.clock = TimeControlSpec{.minutes = minutes}}; }

// One game on a thread of its own, its events gathered as a console's queue would carry them.
class Game {
public:
    Game(EngineSpec white, EngineSpec black, MatchSettings settings, RunnerOptions options = {})
        : runner_(
              std::move(white), std::move(black), std::move(settings),
              [this](MatchEvent event) {
                  std::lock_guard lock(mutex_);
                  events_.push_back(std::move(event));
                  arrived_.notify_all();
              },
              std::move(options)) {}
    ~Game() {
        if (thread_.joinable()) thread_.join();
    }

    void start(std::optional<int> max_plies = std::nullopt) {
        thread_ = std::thread([this, max_plies] { board_ = runner_.run(max_plies); });
    }
    // Waits until an event that `wanted` accepts has come.
    bool wait_for(const std::function<bool(const MatchEvent&)>& wanted, std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return std::any_of(events_.begin(), events_.end(), wanted); });
    }
    bool wait_for(MatchEventType type, std::chrono::milliseconds limit = 20s) {
        return wait_for([type](const MatchEvent& e) { return e.type == type; }, limit);
    }
    // Joins the game and checks what every game must show.
    const std::vector<MatchEvent>& finish() {
        thread_.join();
        _expect_well_formed();
        return events_;
    }
    [[nodiscard]] std::vector<MatchEvent> of(MatchEventType type) const {
        std::lock_guard lock(mutex_);
        std::vector<MatchEvent> found;
        std::copy_if(events_.begin(), events_.end(), std::back_inserter(found),
                     [type](const MatchEvent& e) { return e.type == type; });
        return found;
    }
    EngineMatchRunner& runner() { return runner_; }
    const chess::Board& board() const { return board_; }

private:
    // Starts with "STARTING ENGINES", ends with its one "finished" or "error", and every move
    // leads from the position before it to the position it reports.
    void _expect_well_formed() const {
        ASSERT_FALSE(events_.empty());
        EXPECT_EQ(events_.front().text, "STARTING ENGINES");
        const auto ends = std::count_if(events_.begin(), events_.end(), [](const MatchEvent& e) {
            return e.type == MatchEventType::finished || e.type == MatchEventType::error;
        });
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(events_.back().type == MatchEventType::finished || events_.back().type == MatchEventType::error);
        chess::Board board = board_;
        while (board.move_stack_size() > 0) board.unmake_move();
        for (const MatchEvent& e : events_) {
            if (e.type != MatchEventType::move) continue;
            EXPECT_EQ(e.side, board.side_to_move());
            const auto move = chess::parse_uci_move(board, e.uci);
            ASSERT_TRUE(move) << e.uci;
            board.make_move(*move);
            EXPECT_EQ(e.fen, chess::write_fen(board));
            EXPECT_EQ(e.ply, static_cast<int>(board.move_stack_size()));
        }
    }

    EngineMatchRunner runner_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<MatchEvent> events_;
    chess::Board board_;
    std::thread thread_;
};

struct RealGame {
    const char* white;
    const char* black;
    MatchSettings settings;
};

TEST(MatchRunner, RealEnginesPlayUntilTheMoveLimit) {
    const RealGame games[] = {
        {STOCKFISH, GLAURUNG, clock_of(0.05)},
        {ETHEREAL, TOGA, MatchSettings{.movetime_ms = 50}},
        {"quellon", STOCKFISH, MatchSettings{.depth = 3}},
    };
    constexpr int PLIES = 12;
    for (const RealGame& real : games) {
        const std::string white = real.white == std::string("quellon") ? testing::quellon_path() : real.white;
        SCOPED_TRACE(white + " vs " + real.black);
        if (!std::filesystem::exists(white) || !std::filesystem::exists(real.black)) GTEST_SKIP() << "missing engine";
        Game game(bare(white), bare(real.black), real.settings);
        game.start(PLIES);
        const std::vector<MatchEvent>& events = game.finish();
        EXPECT_EQ(events.back().reason, "MOVE LIMIT REACHED");
        EXPECT_EQ(events.back().result, "*");
        EXPECT_EQ(events[1].text, "MATCH IN PROGRESS");
        EXPECT_EQ(game.of(MatchEventType::move).size(), std::size_t(PLIES));
        EXPECT_EQ(game.board().move_stack_size(), std::size_t(PLIES));
        const auto outputs = game.of(MatchEventType::output);
        EXPECT_TRUE(std::any_of(outputs.begin(), outputs.end(), [](auto& e) { return e.side == BLACK; }));
        EXPECT_TRUE(
            std::any_of(outputs.begin(), outputs.end(), [](auto& e) { return e.line.starts_with("bestmove"); }));
        const auto clocks = game.of(MatchEventType::clock);
        if (real.settings.clock) {
            // One after the start and one after every move; time only goes down without an increment.
            ASSERT_EQ(clocks.size(), std::size_t(PLIES + 1));
            EXPECT_EQ(clocks.front().clock, (MatchClockState{3000, 3000, std::nullopt, std::nullopt}));
            EXPECT_LT(clocks.back().clock.white_ms, 3000);
            EXPECT_LT(clocks.back().clock.black_ms, 3000);
        } else {
            EXPECT_TRUE(clocks.empty());
        }
    }
}

struct Fault {
    const char* name;
    const char* white;  // fake engine modes
    const char* black;
    std::optional<std::string> move;  // what the fakes play
    MatchSettings settings;
    const char* text;  // the start of the error
    chess::Color failed;
};

TEST(MatchRunner, AFaultyEngineEndsTheGameWithAnError) {
    const Fault faults[] = {
        {"crash mid-search", "normal", "crash", std::nullopt, MatchSettings{.movetime_ms = 400},
         "BLACK engine stopped running (exit code -6)", BLACK},
        {"illegal move", "normal", "normal", "e2e5", MatchSettings{.movetime_ms = 50},
         "WHITE returned an invalid move: e2e5", WHITE},
        {"null move", "normal", "normal", "0000", MatchSettings{.depth = 1}, "WHITE returned an invalid move: 0000",
         WHITE},
        {"never answers", "mute", "normal", std::nullopt, MatchSettings{.movetime_ms = 50},
         "WHITE returned no move within the time limit", WHITE},
        {"does not start", "normal", "exit_nonzero", std::nullopt, MatchSettings{.depth = 1}, "", BLACK},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const testing::ScopedEnv move("FAKE_ENGINE_MOVE", fault.move);
        const auto start = std::chrono::steady_clock::now();
        Game game(bare(testing::fake_engine(fault.white)), bare(testing::fake_engine(fault.black)), fault.settings,
                  RunnerOptions{.no_move_grace_ms = 300});
        game.start();
        const MatchEvent last = game.finish().back();
        ASSERT_EQ(last.type, MatchEventType::error) << last.reason;
        EXPECT_TRUE(last.text.starts_with(fault.text)) << last.text;
        EXPECT_FALSE(last.text.empty());
        EXPECT_EQ(last.failed_side, fault.failed);
        EXPECT_LT(testing::seconds_since(start), 6.0);
    }
}

struct Forfeit {
    const char* name;
    const char* fen;
    const char* result;
    const char* reason;
};

TEST(MatchRunner, AnEngineThatDisregardsItsClockLosesOnTime) {
    const Forfeit cases[] = {
        {"opponent can mate", "4k3/8/8/8/8/8/8/R3K1r1 w - - 0 1", "0-1", "WHITE LOST ON TIME"},
        {"opponent has a bare king", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "1/2-1/2",
         "WHITE TIME EXPIRED, NO MATING MATERIAL"},
    };
    for (const Forfeit& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        // "deaf" thinks until it is told a move time, which a clock does not give.
        Game game(bare(testing::fake_engine("deaf")), bare(testing::fake_engine("normal")), clock_of(0.01),
                  RunnerOptions{.opening = {c.fen, {}}});
        game.start();
        const MatchEvent last = game.finish().back();
        EXPECT_EQ(last.result, c.result);
        EXPECT_EQ(last.reason, c.reason);
        EXPECT_TRUE(game.of(MatchEventType::move).empty());
        EXPECT_EQ(game.of(MatchEventType::clock).back().clock.white_ms, 0);
        EXPECT_LT(testing::seconds_since(start), 5.0);
    }
}

TEST(MatchRunner, AFloodOfSearchLinesIsPassedOnAndTheMoveStillComes) {
    Game game(bare(testing::fake_engine("flood")), bare(testing::fake_engine("normal")),
              MatchSettings{.movetime_ms = 300});
    game.start(1);
    const MatchEvent last = game.finish().back();
    EXPECT_EQ(last.reason, "MOVE LIMIT REACHED");
    ASSERT_EQ(game.of(MatchEventType::move).size(), 1u);
    EXPECT_EQ(game.of(MatchEventType::move)[0].san, "e4");
    EXPECT_GT(game.of(MatchEventType::output).size(), 1000u);
}

TEST(MatchRunner, AThreefoldRepetitionEndsTheGameWithoutAClaim) {
    RunnerOptions options;
    options.opening.moves = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    Game game(bare(testing::fake_engine("normal")), bare(testing::fake_engine("normal")), MatchSettings{.depth = 1},
              options);
    game.start();
    const MatchEvent last = game.finish().back();
    EXPECT_EQ(last.result, "1/2-1/2");
    EXPECT_EQ(last.reason, "THREEFOLD REPETITION");
}

TEST(MatchRunner, PauseLetsTheMoveInProgressBePlayedThenHolds) {
    if (!std::filesystem::exists(STOCKFISH) || !std::filesystem::exists(GLAURUNG)) GTEST_SKIP() << "missing engine";
    Game game(bare(STOCKFISH), bare(GLAURUNG), MatchSettings{.movetime_ms = 300});
    game.start();
    ASSERT_TRUE(game.wait_for(MatchEventType::output));
    game.runner().pause();
    ASSERT_TRUE(game.wait_for(MatchEventType::paused));
    std::this_thread::sleep_for(400ms);
    const auto moves = game.of(MatchEventType::move);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(game.of(MatchEventType::paused)[0].fen, moves[0].fen);

    game.runner().resume();
    ASSERT_TRUE(game.wait_for([](const MatchEvent& e) { return e.type == MatchEventType::move && e.side == BLACK; }));
    game.runner().stop();
    const std::vector<MatchEvent>& events = game.finish();
    EXPECT_EQ(game.of(MatchEventType::resumed).size(), 1u);
    EXPECT_EQ(events.back().reason, "MATCH STOPPED");
    EXPECT_EQ(events.back().result, "*");
}

TEST(MatchRunner, StopWhileAnEngineThinksEndsTheGameAndBothEngines) {
    const testing::DialogueLog log;
    // Neither answers "stop": closing has to end them.
    Game game(bare(testing::fake_engine("deaf")), bare(testing::fake_engine("deaf")), clock_of(1));
    game.start();
    ASSERT_TRUE(game.wait_for(MatchEventType::output));
    const auto stopped = std::chrono::steady_clock::now();
    std::thread stopper([&] { game.runner().stop(); });
    stopper.join();
    const std::vector<MatchEvent>& events = game.finish();
    EXPECT_EQ(events.back().result, "*");
    EXPECT_EQ(events.back().reason, "MATCH STOPPED");
    EXPECT_LT(testing::seconds_since(stopped), 6.0);
    const std::vector<long> pids = log.pids();
    ASSERT_EQ(pids.size(), 2u);
    for (const long pid : pids) EXPECT_TRUE(testing::gone_within(pid, 3s)) << pid;
}

TEST(MatchRunner, AStopDuringTheStartEndsTheGameAsStopped) {
    const testing::ScopedEnv slow("FAKE_ENGINE_UCIOK_DELAY_MS", "500");
    Game game(bare(testing::fake_engine("normal")), bare(testing::fake_engine("normal")), MatchSettings{.depth = 1});
    game.start();
    std::this_thread::sleep_for(100ms);
    game.runner().stop();
    const std::vector<MatchEvent>& events = game.finish();
    EXPECT_EQ(events.back().reason, "MATCH STOPPED");
    EXPECT_TRUE(game.of(MatchEventType::move).empty());
}

TEST(MatchRunner, AStopEndsAHandshakeThatWouldHangWithoutWaitingForItsTimeOut) {
    const testing::DialogueLog log;
    Game game(bare(testing::fake_engine("no_uciok")), bare(testing::fake_engine("normal")), MatchSettings{.depth = 1});
    game.start();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (log.pids().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_EQ(log.pids().size(), 1u) << "the silent engine started";
    const auto stopped = std::chrono::steady_clock::now();
    game.runner().stop();
    const std::vector<MatchEvent>& events = game.finish();
    EXPECT_LT(testing::seconds_since(stopped), 2.0) << "the handshake time-out is " << HANDSHAKE_TIMEOUT_S << " s";
    EXPECT_EQ(events.back().reason, "MATCH STOPPED");
    EXPECT_TRUE(game.of(MatchEventType::error).empty()) << "a stop is no engine failure";
    for (const long pid : log.pids()) EXPECT_TRUE(testing::gone_within(pid, 3s)) << pid;
}

}  // namespace kx::match_runner_tests
