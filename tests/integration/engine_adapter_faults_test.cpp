// The engine adapter against our own engines, each misbehaving in one way a real engine does.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>

#include "core/engine/engine_adapter.h"
#include "core/machine/machine_commands.h"
#include "support/start_position.h"
#include "engine_test_support.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::DialogueLog;
using testing::fake_engine;
using testing::seconds_since;

using testing::START;
const std::string REPLACEMENT = "\xEF\xBF\xBD";

// Collects what the adapter passes to the output callback, from the search worker.
struct Lines {
    std::mutex mutex;
    std::vector<std::string> seen;
    OutputCallback callback() {
        return [this](std::string_view line) {
            std::lock_guard lock(mutex);
            seen.emplace_back(line);
        };
    }
    bool contains(const std::string& line) {
        std::lock_guard lock(mutex);
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    }
};

SearchRequest depth_search(int depth, OutputCallback output = nullptr) {
    return {START, {.depth = depth}, std::nullopt, std::move(output)};
}

// Starts a search on a worker and waits until the engine reports from it.
std::future<std::optional<std::string>> search_in_background(const std::shared_ptr<EngineAdapter>& adapter,
                                                             SearchRequest request) {
    adapter->clear_search();
    auto result = std::async(std::launch::async, [adapter, request] { return adapter->best_move_from_fen(request); });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (adapter->get_output().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return result;
}

TEST(FaultyEngines, StartFailuresAreExplainedAndLeaveNoProcess) {
    struct Case {
        std::string mode;
        double timeout;
        std::string explanation;
    };
    const Case cases[] = {
        {"no_uciok", 0.5,
         "Engine did not return uciok. Engine did not return expected token: uciok; process still running"},
        {"file_not_found", 5, "Engine did not return uciok. The engine reported: runtime error 2 (file not found)"},
        {"exit_nonzero", 5, "Engine did not return uciok. The engine reported: exited with code 3"},
        {"exit_zero", 5, "Engine did not return uciok. Engine closed output before token: uciok; exit code 0"},
        {"slow", 0.05,
         "Engine did not return uciok. Engine did not return expected token: uciok; process still running"},
    };
    for (const Case& c : cases) {
        DialogueLog log;
        const auto start = std::chrono::steady_clock::now();
        const auto result = EngineAdapter::start_or_explain(fake_engine(c.mode), c.timeout);
        EXPECT_LT(seconds_since(start), c.timeout + 2.5) << c.mode;
        EXPECT_EQ(result.adapter, nullptr);
        EXPECT_EQ(result.explanation, c.explanation);
        // A loaded machine may end the slow engine before it has logged itself; a run it logged is gone.
        const auto pids = log.pids();
        ASSERT_LE(pids.size(), 1u) << c.mode;
        for (const long pid : pids) EXPECT_TRUE(testing::gone_within(pid, 1s)) << c.mode;
    }
    const fs::path missing = "/nonexistent/engine";
    EXPECT_EQ(EngineAdapter::start_or_explain(missing).explanation,
              "Cannot start /nonexistent/engine: No such file or directory");
    EXPECT_FALSE(EngineAdapter::validate_uci_engine(missing).success);
}

TEST(FaultyEngines, TheTimeoutBoundsSilenceNotTheWholeHandshake) {
    DialogueLog log;
    const auto start = std::chrono::steady_clock::now();
    auto adapter = EngineAdapter::create(fake_engine("slow"), 0.5);
    EXPECT_GT(seconds_since(start), 1.5);
    EXPECT_EQ(adapter->engine_name(), "Fake Engine");
    adapter->close();
    EXPECT_TRUE(testing::gone_within(log.pids()[0], 1s));
}

TEST(FaultyEngines, ValidationStartsTheEngineOnceAndClosesIt) {
    DialogueLog log;
    const auto result = EngineAdapter::validate_uci_engine(fake_engine("normal"), 5);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "");
    ASSERT_EQ(log.pids().size(), 1u);
    EXPECT_TRUE(testing::gone_within(log.pids()[0], 1s));
    EXPECT_EQ(log.after("isready"), (std::vector<std::string>{"stop", "quit"}));
}

TEST(FaultyEngines, HandshakeFindingsAndTheCommandFile) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
    EXPECT_EQ(adapter->engine_name(), "Fake Engine");
    EXPECT_TRUE(adapter->honours_stop());
    EXPECT_EQ(adapter->engine_dir(), fs::path(KX_BIN_DIR));
    const UciOptions expected = {
        {"Hash", {"spin", "option name Hash type spin default 16 min 1 max 1024", "16", 1, 1024, {}}},
        {"Skill Level", {"spin", "option name Skill Level type spin default 20 min -5 max 20", "20", -5, 20, {}}},
        {"Clear Hash", {"button", "option name Clear Hash type button", {}, {}, {}, {}}},
        {"Ponder", {"check", "option name Ponder type check default false", "false", {}, {}, {}}},
        {"Style",
         {"combo",
          "option name Style type combo default Normal var Solid var Normal var Risky Play",
          "Normal",
          {},
          {},
          {"Solid", "Normal", "Risky Play"}}},
        {"Book File", {"string", "option name Book File type string default <empty>", "", {}, {}, {}}},
        {"OwnBook", {"check", "option name OwnBook type check default false", "false", {}, {}, {}}},
        {"Debug Log File", {"string", "option name Debug Log File type string default", "", {}, {}, {}}},
    };
    EXPECT_EQ(adapter->uci_options(), expected);

    ASSERT_TRUE(adapter->command_file());
    const fs::path command_file = *adapter->command_file();
    EXPECT_TRUE(std::regex_match(command_file.filename().string(), std::regex("kelmorathix_[0-9a-f]{32}\\.cmd")));
    struct stat folder {};
    ASSERT_EQ(stat(command_file.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(log.lines().at(1), "commands " + command_file.string());
    EXPECT_EQ(log.lines().at(2), "uci");
    EXPECT_EQ(log.lines().at(3), "isready");

    // What the emulator's plugin was handed is deleted at close, with its half-written twin.
    ASSERT_TRUE(write_command_file(command_file, {"clear"}));
    std::ofstream(command_file.string() + ".part") << "wait 1\n";
    adapter->close();
    EXPECT_FALSE(fs::exists(command_file));
    EXPECT_FALSE(fs::exists(command_file.string() + ".part"));
}

TEST(FaultyEngines, OptionsAndBookGoOutExactlyAndUnsafeTextIsRefused) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
    const std::pair<std::string, std::optional<OptionValue>> settings[] = {
        {"Skill Level", 7LL},  {"Ponder", true}, {"Clear Hash", std::nullopt}, {"Style", std::string("Risky Play")},
        {"Skill Level", -3LL},
    };
    for (const auto& [name, value] : settings) {
        const auto result = adapter->set_option(name, value);
        EXPECT_TRUE(result.success) << name << ": " << result.message;
    }
    const auto book = adapter->configure_opening_book("/books/my book.bin");
    EXPECT_TRUE(book.success);
    EXPECT_EQ(book.message, "Book File");
    EXPECT_EQ(adapter->book_path(), "/books/my book.bin");

    const auto unknown = adapter->set_option("Skill level", 3LL);
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.message, "Fake Engine has no option Skill level.");
    EXPECT_FALSE(adapter->set_option("Book File", std::string("x\nquit")).success);
    EXPECT_FALSE(adapter->configure_opening_book("book\r.bin").success);
    EXPECT_THROW(adapter->send("stop\nquit"), std::invalid_argument);
    EXPECT_THROW((void)adapter->best_move_from_fen({START + "\nquit", {}, {}, {}}), std::invalid_argument);
    EXPECT_FALSE(adapter->searching());

    const std::vector<std::string> dialogue = log.lines();
    const std::vector<std::string> expected = {
        "setoption name Skill Level value 7",
        "isready",
        "setoption name Ponder value true",
        "isready",
        "setoption name Clear Hash",
        "isready",
        "setoption name Style value Risky Play",
        "isready",
        "setoption name Skill Level value -3",
        "isready",
        "setoption name Book File value /books/my book.bin",
        "setoption name OwnBook value true",
        "isready",
    };
    ASSERT_GE(dialogue.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(dialogue.end() - static_cast<long>(expected.size()), dialogue.end()), expected);
    const AppliedOptions applied = {{"Skill Level", -3LL}, {"Ponder", true}, {"Style", std::string("Risky Play")}};
    EXPECT_EQ(adapter->applied_options(), applied);
}

TEST(FaultyEngines, AnEngineThatIgnoresStopIsRestartedWithBookAndOptionsForAQuickMove) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("deaf"), 5, {.stop_reply_s = 1.0});
    ASSERT_TRUE(adapter->set_option("Style", std::string("Solid")).success);
    ASSERT_TRUE(adapter->set_option("Skill Level", 4LL).success);
    ASSERT_TRUE(adapter->set_option("Clear Hash").success);
    ASSERT_TRUE(adapter->configure_opening_book("/b.bin").success);
    const fs::path first_command_file = *adapter->command_file();
    ASSERT_TRUE(write_command_file(first_command_file, {"clear"}));

    Lines lines;
    auto move = search_in_background(adapter, depth_search(20, lines.callback()));
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_TRUE(adapter->stop_search());
    EXPECT_EQ(move.get(), "e2e4");
    EXPECT_GT(seconds_since(stopped), 0.9);
    EXPECT_LT(seconds_since(stopped), 4.0);

    EXPECT_TRUE(lines.contains("info string Fake Engine does not answer stop: restarted for a quick move"));
    EXPECT_EQ(adapter->restarts(), 1);
    EXPECT_FALSE(adapter->honours_stop());
    EXPECT_NE(adapter->command_file(), first_command_file);
    EXPECT_FALSE(fs::exists(first_command_file));
    const auto pids = log.pids();
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_FALSE(testing::process_alive(pids[0]));
    EXPECT_EQ(adapter->process_id(), pids[1]);
    const auto second_run = log.after("pid " + std::to_string(pids[1]));
    const std::vector<std::string> expected = {
        "commands " + adapter->command_file()->string(),
        "uci",
        "isready",
        "setoption name Book File value /b.bin",
        "setoption name OwnBook value true",
        "isready",
        "setoption name Style value Solid",
        "isready",
        "setoption name Skill Level value 4",
        "isready",
        "ucinewgame",
        "isready",
        "position fen " + START,
        "go movetime 400",
    };
    EXPECT_EQ(second_run, expected);

    adapter->close();
    EXPECT_TRUE(testing::gone_within(pids[1], 1s));
    // An engine that does not answer "stop" is not sent one at close.
    EXPECT_EQ(log.after("go movetime 400"), std::vector<std::string>{"quit"});
}

TEST(FaultyEngines, AKnownDeafEngineIsRestartedAtOnce) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("treva"), 5);
    EXPECT_EQ(adapter->engine_name(), "TREVA 9.6 (fake)");
    EXPECT_FALSE(adapter->honours_stop());
    auto move = search_in_background(adapter, depth_search(20));
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_TRUE(adapter->stop_search());
    EXPECT_EQ(move.get(), "e2e4");
    EXPECT_LT(seconds_since(stopped), 2.0);
    const auto first_run = log.after("pid " + std::to_string(log.pids()[0]));
    EXPECT_EQ(std::count(first_run.begin(), first_run.end(), "stop"), 0);
}

TEST(FaultyEngines, ASearchThatOutlivesItsTimeoutIsStoppedThenGivenUp) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("deaf"), 5, {.stop_grace_s = 1.0});
    const auto start = std::chrono::steady_clock::now();
    const auto move = adapter->best_move_from_fen({START, {.clock = SearchClock{1000, 1000}}, {}, {}});
    EXPECT_EQ(move, std::nullopt);
    EXPECT_GT(seconds_since(start), 2.9);
    EXPECT_LT(seconds_since(start), 5.0);
    EXPECT_EQ(log.after("go wtime 1000 btime 1000"), std::vector<std::string>{"stop"});
    EXPECT_FALSE(adapter->searching());
}

TEST(FaultyEngines, ACrashInTheMiddleOfASearchEndsItAtOnce) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("crash"), 5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(adapter->best_move_from_fen(depth_search(10)), std::nullopt);
    EXPECT_LT(seconds_since(start), 3.0);
    EXPECT_EQ(adapter->get_search_rows().size(), 2u);
    ASSERT_TRUE(testing::gone_within(adapter->process_id(), 1s));

    EXPECT_THROW((void)adapter->best_move_from_fen(depth_search(1)), EngineNotRunning);
    EXPECT_THROW((void)adapter->set_option("Hash", 8LL), EngineNotRunning);
    EXPECT_FALSE(adapter->stop_search());
    adapter->new_game(START);
    adapter->close();
    adapter->close();
}

TEST(FaultyEngines, BrokenBytesAndAMegabyteLineAreSurvived) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("garbage"), 5);
    EXPECT_EQ(adapter->engine_name(), "Fake " + REPLACEMENT + REPLACEMENT + " Garbage " + REPLACEMENT);
    EXPECT_EQ(adapter->uci_options().size(), 8u);
    EXPECT_EQ(adapter->best_move_from_fen(depth_search(2)), "e2e4");
    const auto output = adapter->get_output();
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), "info string " + REPLACEMENT + REPLACEMENT + " not " + REPLACEMENT + " UTF-8");
}

TEST(FaultyEngines, AFloodOfInfoLinesKeepsOnlyBoundedRecords) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("flood"), 5);
    std::atomic<long> passed{0};
    const auto move = adapter->best_move_from_fen(depth_search(200, [&](std::string_view) { ++passed; }));
    EXPECT_EQ(move, "e2e4");
    EXPECT_GT(passed.load(), 1000);
    EXPECT_EQ(adapter->get_output().size(), RAW_OUTPUT_LINES + 1);
    EXPECT_EQ(adapter->get_search_rows().size(), SEARCH_ROWS);
    EXPECT_EQ(adapter->get_search_rows().back().depth, 200);
    EXPECT_EQ(adapter->get_timed_output().size(), TIMED_OUTPUT_LINES);
}

TEST(FaultyEngines, CloseKillsTheEngineALauncherLeftBehind) {
    DialogueLog log;
    const fs::path launcher = fs::path(KX_BIN_DIR) / "fake_engine_launcher.sh";
    auto adapter = EngineAdapter::create(launcher, 5);
    EXPECT_EQ(adapter->engine_name(), "Fake Engine");
    EXPECT_EQ(adapter->best_move_from_fen(depth_search(2)), "e2e4");
    const long launcher_pid = adapter->process_id();
    ASSERT_EQ(log.pids().size(), 1u);
    const long child = log.pids()[0];
    EXPECT_NE(child, launcher_pid);
    EXPECT_TRUE(testing::process_alive(child));

    const auto start = std::chrono::steady_clock::now();
    adapter->close();
    EXPECT_LT(seconds_since(start), 5.0);
    EXPECT_TRUE(testing::gone_within(child, 1s));
    EXPECT_FALSE(testing::process_alive(launcher_pid));
    EXPECT_EQ(log.after("go depth 2"), (std::vector<std::string>{"stop", "quit"}));
}

TEST(FaultyEngines, MoveNowAtOwnPaceRepeatsStopUntilTheComputerMoves) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("deaf_once"), 5, {.stop_repeat_s = 0.3});
    auto move = search_in_background(adapter, {START, {.own_pace = true}, {}, {}});
    EXPECT_TRUE(adapter->stop_search());
    EXPECT_EQ(move.get(), "e2e4");
    EXPECT_EQ(log.after("go infinite"), (std::vector<std::string>{"stop", "stop"}));
}

TEST(FaultyEngines, AtOwnPaceATakebackResetsTheComputerAndEntersTheGameAgain) {
    DialogueLog log;
    testing::ScopedEnv reply("FAKE_ENGINE_MOVE", "g1f3");
    auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
    auto own_pace_move = [&](std::vector<std::string> moves, Lines& lines) {
        const SearchRequest request{
            testing::fen_after(moves), {.own_pace = true}, GameHistory{START, moves}, lines.callback()};
        auto move = search_in_background(adapter, request);
        EXPECT_TRUE(adapter->stop_search());
        return move.get();
    };
    const std::string TAKEBACK_NOTE = "KELMORATHIX: takeback, the computer is reset and the whole game entered again";
    Lines first, second, third;
    EXPECT_EQ(own_pace_move({"e2e4", "e7e5"}, first), "g1f3");
    // The game goes on from the computer's move.
    std::size_t mark = log.lines().size();
    EXPECT_EQ(own_pace_move({"e2e4", "e7e5", "g1f3", "b8c6"}, second), "g1f3");
    EXPECT_FALSE(second.contains(TAKEBACK_NOTE));
    EXPECT_EQ(log.since(mark),
              (std::vector<std::string>{"position startpos moves e2e4 e7e5 g1f3 b8c6", "go infinite", "stop"}));

    mark = log.lines().size();
    EXPECT_EQ(own_pace_move({"e2e4", "e7e5"}, third), "g1f3");
    EXPECT_TRUE(third.contains(TAKEBACK_NOTE));
    EXPECT_EQ(log.since(mark), (std::vector<std::string>{"ucinewgame", "isready", "position startpos moves e2e4 e7e5",
                                                         "go infinite", "stop"}));
}

TEST(FaultyEngines, MoveNowWhileTheSearchStartsArrivesRightAfterGo) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("slow"), 5);
    auto move = std::async(std::launch::async, [&] { return adapter->best_move_from_fen(depth_search(500)); });
    while (!adapter->searching()) std::this_thread::sleep_for(1ms);
    const bool before_go = adapter->get_search_fen().empty();
    EXPECT_TRUE(adapter->stop_search());
    EXPECT_EQ(move.get(), "e2e4");
    EXPECT_TRUE(before_go);
    EXPECT_EQ(log.after("go depth 500"), std::vector<std::string>{"stop"});
    EXPECT_LT(adapter->get_search_rows().size(), 50u);
}

TEST(FaultyEngines, MoveNowWithoutASearchSendsNothing) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
    EXPECT_FALSE(adapter->stop_search());
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.after("isready"), std::vector<std::string>{});
}

TEST(FaultyEngines, AQuickMoveWithoutSearchLinesIsABookMove) {
    const std::pair<const char*, bool> cases[] = {{"200", true}, {"1700", false}};
    for (const auto& [think_ms, book] : cases) {
        testing::ScopedEnv think("FAKE_ENGINE_THINK_MS", think_ms);
        auto adapter = EngineAdapter::create(fake_engine("book"), 5);
        EXPECT_EQ(adapter->best_move_from_fen(depth_search(5)), "e2e4");
        EXPECT_EQ(adapter->is_book_move(), book) << think_ms;
        EXPECT_EQ(adapter->get_status().book, book ? std::optional<bool>(true) : std::nullopt);
    }
}

TEST(FaultyEngines, NewGamesAreAnnouncedOnceAndAtTheRightMoment) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("slow"), 5);
    const auto search = [&](const std::string& start) {
        return adapter->best_move_from_fen({start, {.depth = 1}, GameHistory{start, {}}, {}});
    };
    // Announced at once, without waiting for the answer.
    const std::size_t mark = log.lines().size();
    const auto announced = std::chrono::steady_clock::now();
    adapter->new_game(START);
    EXPECT_LT(seconds_since(announced), 0.1);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (log.since(mark).size() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(log.since(mark), (std::vector<std::string>{"ucinewgame", "isready"}));
    EXPECT_EQ(search(START), "e2e4");
    const auto lines = log.lines();
    const std::vector<std::string> expected = {"ucinewgame", "isready", "position startpos", "go depth 1"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), expected);

    // The same game goes on without a new one; another game or a bare announcement starts one.
    EXPECT_EQ(search(START), "e2e4");
    EXPECT_EQ(log.after("go depth 1").size(), 0u);
    EXPECT_EQ(log.lines().end()[-2], "position startpos");
    adapter->new_game();
    EXPECT_EQ(search(START), "e2e4");
    EXPECT_EQ(log.lines().end()[-4], "ucinewgame");
    const std::string other = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    EXPECT_EQ(search(other), "e2e4");
    EXPECT_EQ(log.lines().end()[-4], "ucinewgame");
    EXPECT_EQ(log.lines().end()[-2], "position fen " + other);
}

TEST(FaultyEngines, SearchRecordsAndTheirAccessors) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
    Lines lines;
    EXPECT_EQ(adapter->best_move_from_fen(depth_search(3, lines.callback())), "e2e4");
    const auto rows = adapter->get_search_rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].depth, 3);
    EXPECT_EQ(rows[2].seldepth, 5);
    EXPECT_EQ(rows[2].score, Score::centipawns(13));
    EXPECT_EQ(rows[2].pv, "e2e4 e7e5 g1f3");
    EXPECT_EQ(adapter->get_status().nodes, 3000);
    EXPECT_FALSE(adapter->is_book_move());
    EXPECT_EQ(adapter->get_output().back(), "bestmove e2e4 ponder e7e5");
    EXPECT_EQ(adapter->get_search_fen(), START);
    EXPECT_TRUE(lines.contains("bestmove e2e4 ponder e7e5"));

    const auto timed = adapter->get_timed_output();
    ASSERT_EQ(timed.size(), 4u);
    EXPECT_GE(timed.front().seconds, 0.0);
    EXPECT_TRUE(std::is_sorted(timed.begin(), timed.end(),
                               [](const TimedLine& a, const TimedLine& b) { return a.seconds < b.seconds; }));
    EXPECT_EQ(timed.back().line, "bestmove e2e4 ponder e7e5");

    adapter->clear_search();
    EXPECT_TRUE(adapter->get_status().empty());
    EXPECT_TRUE(adapter->get_output().empty());
    EXPECT_TRUE(adapter->get_search_rows().empty());
    EXPECT_EQ(adapter->get_search_fen(), "");
}

TEST(FaultyEngines, EmulatorLaunchersAreWaitedForBeforeUci) {
    testing::TempFolder folder;
    const auto launcher = [&](const std::string& name, const std::string& comment) {
        const fs::path path = folder.path() / name;
        std::ofstream(path) << "#!/bin/sh\n# " << comment << "\nexec " << fake_engine("normal").string() << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    const fs::path emulator = launcher("milano.Cmd", "starts MessChess for the machine");
    const fs::path plain = launcher("plain.BAT", "starts something else");
    EXPECT_TRUE(EngineAdapter::is_emulator_launcher(emulator));
    EXPECT_TRUE(EngineAdapter::is_emulator_launcher(launcher("new.bat", "messnew.exe")));
    EXPECT_FALSE(EngineAdapter::is_emulator_launcher(plain));
    EXPECT_FALSE(EngineAdapter::is_emulator_launcher(folder.path() / "missing.cmd"));
    EXPECT_FALSE(EngineAdapter::is_emulator_launcher(fake_engine("normal")));
    EXPECT_EQ(EngineAdapter::handshake_timeout_for(plain), EMULATOR_HANDSHAKE_S);
    EXPECT_EQ(EngineAdapter::handshake_timeout_for(fake_engine("normal")), HANDSHAKE_TIMEOUT_S);
    EXPECT_EQ(EngineAdapter::handshake_timeout_for(fake_engine("normal"), true), EMULATOR_HANDSHAKE_S);

    const EngineTimings short_wait{.first_output_wait_s = 1.0};
    auto start = std::chrono::steady_clock::now();
    auto waited = EngineAdapter::create(emulator, std::nullopt, short_wait);
    EXPECT_GT(seconds_since(start), 0.95);
    EXPECT_EQ(waited->handshake_timeout(), EMULATOR_HANDSHAKE_S);
    start = std::chrono::steady_clock::now();
    auto not_waited = EngineAdapter::create(plain, std::nullopt, short_wait);
    EXPECT_LT(seconds_since(start), 0.9);
}

TEST(FaultyEngines, AnEmulatedMachinesDisplayLinesGoToItsDisplayNotToTheDialogue) {
    const fs::path launcher = fs::path(KX_BIN_DIR) / "fake_emulator.bat";
    ASSERT_TRUE(EngineAdapter::is_emulator_launcher(launcher));
    auto adapter = EngineAdapter::create(launcher, 10, {.first_output_wait_s = 2.0});
    EXPECT_EQ(adapter->engine_name(), "Fake Emulator (7seg)");
    Lines lines;
    const auto move =
        adapter->best_move_from_fen({START, {.own_pace = true}, GameHistory{START, {}}, lines.callback()});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->size(), 4u);
    EXPECT_TRUE(adapter->machine()->has_display());
    EXPECT_FALSE(adapter->machine()->values().empty());
    std::lock_guard lock(lines.mutex);
    EXPECT_TRUE(std::none_of(lines.seen.begin(), lines.seen.end(),
                             [](const std::string& line) { return line.find(" = ") != std::string::npos; }));
}

// Records the calls an emulated computer's information exchange would get.
class RecordingExchange : public MachineExchange {
public:
    void prepare_search(std::string_view /*fen*/, const std::vector<std::string>& moves) override {
        calls.push_back("prepare " + std::to_string(moves.size()));
    }
    void machine_reset() override { calls.push_back("reset"); }
    bool syncs_entry() const override { return true; }
    void moves_entered(double seconds_after_go) override {
        calls.push_back(seconds_after_go >= 0 && seconds_after_go < 5 ? "entered" : "entered late");
    }
    void interrupting() override { calls.push_back("interrupting"); }
    void machine_moved(std::string_view move) override { calls.push_back("moved " + std::string(move)); }

    std::vector<std::string> calls;
};

TEST(FaultyEngines, TheMachineExchangeIsCalledAtItsPointsOfTheSearch) {
    DialogueLog log;
    auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
    auto exchange = std::make_shared<RecordingExchange>();
    adapter->set_machine_exchange(exchange);
    EXPECT_EQ(adapter->best_move_from_fen({START, {.depth = 60}, GameHistory{START, {"e2e4"}}, {}}), "e2e4");
    EXPECT_EQ(exchange->calls, (std::vector<std::string>{"prepare 1", "reset", "entered", "moved e2e4"}));
    EXPECT_EQ(log.after("position fen " + START), (std::vector<std::string>{"go depth 60", "isready"}));
}

TEST(FaultyEngines, NoMoveTextsAreNeverPlayedNorCountedAsTheMachinesMove) {
    const struct {
        const char* given;
        std::optional<std::string> searched;  // best_move_from_fen's answer
        bool note;
    } cases[] = {
        {"(none)", "(none)", false},
        {"0000", "0000", false},
        {"----", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        DialogueLog log;
        testing::ScopedEnv reply("FAKE_ENGINE_MOVE", c.given);
        auto adapter = EngineAdapter::create(fake_engine("normal"), 5);
        auto exchange = std::make_shared<RecordingExchange>();
        adapter->set_machine_exchange(exchange);
        EXPECT_EQ(adapter->best_move_from_fen(depth_search(1)), c.searched);
        EXPECT_TRUE(std::none_of(exchange->calls.begin(), exchange->calls.end(),
                                 [](const std::string& call) { return call.starts_with("moved"); }));
        EXPECT_EQ(adapter->no_move_note().empty(), !c.note);

        // The quick move after a restart gives no move for any of them.
        auto deaf = EngineAdapter::create(fake_engine("deaf"), 5, {.stop_reply_s = 0.2});
        auto move = search_in_background(deaf, depth_search(20));
        EXPECT_TRUE(deaf->stop_search());
        EXPECT_EQ(move.get(), std::nullopt);
        EXPECT_EQ(deaf->restarts(), 1);
    }
}

}  // namespace
}  // namespace kx
