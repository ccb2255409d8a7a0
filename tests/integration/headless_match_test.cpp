// kelmorathix-match as a user runs it: whole series on Quellon, resuming a series file that a crash
// cut short, and refusing bad arguments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/chess/pgn_reader.h"
#include "support/file_text.h"
#include "support/quellon_path.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx::headless_match_tests {

constexpr const char* PGN_EXTRACT = "/usr/games/pgn-extract";

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome run(const std::string& arguments) {
    Outcome result;
    const std::string command = std::string(KX_BIN_DIR) + "/kelmorathix-match " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Starts the runner with its output going to `log`; returns its process id.
pid_t start(const std::string& arguments, const std::filesystem::path& log) {
    const std::string command =
        "exec " + std::string(KX_BIN_DIR) + "/kelmorathix-match " + arguments + " >" + log.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Quellon against itself, ended early by adjudication: at depth 1 a game takes a fraction of a second.
std::string quick_series(const std::filesystem::path& pgn, int games, const std::string& condition = "depth=1") {
    const std::string quellon = testing::quellon_path();
    return "-engine cmd=" + quellon + " name=First -engine cmd=" + quellon + " name=Second -each " + condition +
           " -draw movenumber=10 movecount=2 score=100 -resign movecount=2 score=200"
           " -games " +
           std::to_string(games) + " -pgnout " + pgn.string();
}

std::set<int> finished_games(const std::string& output) {
    std::set<int> numbers;
    const std::regex finished(R"(Finished game (\d+) \()");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), finished); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(numbers.insert(std::stoi((*it)[1])).second) << "game " << (*it)[1] << " finished twice";
    return numbers;
}

std::set<std::string> rounds_in(const std::filesystem::path& pgn) {
    std::set<std::string> rounds;
    for (const chess::PgnGame& game : chess::read_pgn_games(testing::read_text(pgn))) {
        EXPECT_TRUE(game.error.empty()) << game.error;
        EXPECT_TRUE(rounds.insert(game.tag("Round").value_or("?")).second);
    }
    return rounds;
}

TEST(HeadlessMatch, ConcurrentGamesAreEachPlayedCountedAndWrittenOnce) {
    const testing::TempFolder folder;
    const auto pgn = folder.path() / "games.pgn";
    const Outcome result = run(quick_series(pgn, 5) + " -concurrency 3");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(finished_games(result.output), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rounds_in(pgn), (std::set<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_NE(result.output.find("Elo difference: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("LOS: "), std::string::npos);
    EXPECT_TRUE(std::regex_search(result.output,
                                  std::regex(R"(Runner overhead per move .*: median [0-9.]+ ms over [1-9]\d* moves)")))
        << result.output;
    const std::string results = testing::read_text(folder.path() / "results.txt");
    EXPECT_NE(results.find("First vs Second: 5 of 5 games, fixed depth 1."), std::string::npos) << results;
    EXPECT_NE(results.find("(games.pgn)\n"), std::string::npos);
    if (std::filesystem::exists(PGN_EXTRACT)) {
        const std::string check = std::string(PGN_EXTRACT) + " -s -r " + pgn.string() + " 2>&1";
        FILE* pipe = ::popen(check.c_str(), "r");
        char buffer[4096];
        std::string complaints;
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) complaints.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << complaints;
        EXPECT_EQ(complaints, "") << complaints;
    }
}

TEST(HeadlessMatch, ResumesASeriesFromAFileCutAfterAFinishedGame) {
    const testing::TempFolder folder;
    const auto pgn = folder.path() / "games.pgn";
    ASSERT_EQ(run(quick_series(pgn, 3)).status, 0);
    const std::string whole = testing::read_text(pgn);
    // As a kill leaves it: two games whole, the third broken off in its moves.
    const std::size_t third = whole.find("[Event", whole.find("[Round \"2\"]"));
    ASSERT_NE(third, std::string::npos);
    std::ofstream(pgn, std::ios::binary | std::ios::trunc) << whole.substr(0, third + (whole.size() - third) / 2);

    const Outcome resumed = run(quick_series(pgn, 3) + " -resume");
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_NE(resumed.output.find("Resuming: 2 games already in"), std::string::npos) << resumed.output;
    EXPECT_EQ(finished_games(resumed.output), (std::set<int>{3}));
    EXPECT_EQ(rounds_in(pgn), (std::set<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(testing::read_text(pgn).starts_with(whole.substr(0, third)));
    EXPECT_NE(resumed.output.find("First vs Second: 3 of 3 games"), std::string::npos) << resumed.output;
}

TEST(HeadlessMatch, AKilledRunnerLeavesOnlyWholeGamesAndTheSeriesGoesOn) {
    const testing::TempFolder folder;
    const auto pgn = folder.path() / "games.pgn";
    const auto log = folder.path() / "log.txt";
    // Moves of 20 ms: the kill lands inside a game.
    const std::string arguments = quick_series(pgn, 4, "st=0.02");
    const pid_t runner = start(arguments, log);
    ASSERT_GT(runner, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (testing::read_text(log).find("Finished game 1 ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(runner, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(runner, &status, 0), runner);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the series ended before the kill";

    const std::string left = testing::read_text(pgn);
    EXPECT_TRUE(left.ends_with("\n\n"));
    const std::set<std::string> kept = rounds_in(pgn);
    EXPECT_TRUE(kept.contains("1"));
    EXPECT_LT(kept.size(), 4u);

    const Outcome resumed = run(arguments + " -resume");
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_EQ(rounds_in(pgn), (std::set<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(testing::read_text(pgn).starts_with(left));
}

struct FaultRun {
    const char* flags;
    int status;
    std::size_t games_kept;
    const char* says;
};

TEST(HeadlessMatch, AnEngineFaultEndsTheMatchUnlessRecoverCountsItAsALoss) {
    const testing::ScopedEnv illegal("FAKE_ENGINE_MOVE", "e2e5");
    const FaultRun runs[] = {
        {"", 1, 0, "Error in game 1 (Fake vs Quellon): WHITE returned an invalid move: e2e5\nThe match ends here"},
        {"-recover", 0, 2, "Finished game 2 (Quellon vs Fake): 1-0 {Black Engine Failed}"},
    };
    for (const FaultRun& fault : runs) {
        SCOPED_TRACE(fault.flags);
        const testing::TempFolder folder;
        const auto pgn = folder.path() / "games.pgn";
        const Outcome result =
            run("-engine cmd=" + (std::filesystem::path(KX_BIN_DIR) / "fake_engine_normal").string() +
                " name=Fake -engine cmd=" + testing::quellon_path() + " name=Quellon -each st=0.02 -games 2 -pgnout " +
                pgn.string() + " " + fault.flags);
        EXPECT_EQ(result.status, fault.status) << result.output;
        EXPECT_NE(result.output.find(fault.says), std::string::npos) << result.output;
        EXPECT_EQ(rounds_in(pgn).size(), fault.games_kept);
        EXPECT_NE(testing::read_text(folder.path() / "results.txt")
                      .find("Fake vs Quellon: " + std::to_string(fault.games_kept) + " of 2"),
                  std::string::npos);
    }
}

struct BadCommand {
    std::string arguments;
    const char* reason;
};

TEST(HeadlessMatch, BadArgumentsEndWithOneLineAndNoGame) {
    const testing::TempFolder folder;
    const std::string quellon = testing::quellon_path();
    const BadCommand cases[] = {
        {"", "kelmorathix-match: two -engine wanted\n"},
        {"-engine cmd=" + quellon + " -engine cmd=/no/engine -each st=0.05",
         "kelmorathix-match: no engine file /no/engine\n"},
        {"-engine cmd=" + quellon + " -engine cmd=" + quellon + " -each st=0.05 -openings file=/no/book.pgn format=pgn",
         "kelmorathix-match: Cannot read /no/book.pgn"},
    };
    for (const BadCommand& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments + " -pgnout " + (folder.path() / "x.pgn").string());
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.output.starts_with(c.reason)) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.pgn"));
    }
}

}  // namespace kx::headless_match_tests
