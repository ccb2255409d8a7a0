// uci_match playing several games at a time: every game is played, counted and written once.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/chess/pgn_reader.h"
#include "support/quellon_path.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

// Goes into the command line and into every count below. With three games at a time, seven do not
// divide evenly, so the last ones run with fewer than three going.
constexpr int GAMES = 7;

// Returns what the command writes to standard output, or an empty string if it cannot be started.
// pclose waits for the command to end, so files it writes are complete on return.
std::string output_of(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    // The buffer is not null-terminated, so just the n bytes read are appended.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

TEST(UciMatch, ConcurrentGamesAreEachPlayedCountedAndWrittenOnce) {
    const testing::TempFolder folder;
    const auto pgn = folder.path() / "games.pgn";
    const std::string quellon = testing::quellon_path();
    const std::string command = std::string(KX_BIN_DIR) + "/uci_match --first '" + quellon + "' --second '" + quellon +
                                "' --first-go 'depth 1' --second-go 'depth 2' --games " + std::to_string(GAMES) +
                                " --concurrency 3 --max-plies 60 --pgn '" + pgn.string() + "'";
    std::istringstream lines(output_of(command));
    std::set<int> numbers;
    // Starting at -1 makes a missing score line fail: the sum would be -3, not 7.
    int wins = -1, draws = -1, losses = -1;
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        if (std::sscanf(line.c_str(), "game %d:", &number) == 1) {
            // insert reports false for a number already present, which catches a game announced
            // twice.
            EXPECT_TRUE(numbers.insert(number).second) << line;
        }
        if (line.rfind("SCORE ", 0) == 0 && line.find(": +") != std::string::npos)
            std::sscanf(line.c_str() + line.find(": +"), ": +%d =%d -%d", &wins, &draws, &losses);
    }
    // Seven distinct numbers with lowest 1 and highest 7 can only be 1 to 7 without a gap.
    EXPECT_EQ(numbers.size(), std::size_t(GAMES));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), GAMES);
    EXPECT_EQ(wins + draws + losses, GAMES);

    const std::vector<chess::PgnGame> games = chess::read_pgn_games(chess::read_text_file(pgn));
    ASSERT_EQ(games.size(), std::size_t(GAMES));
    // A game written twice would repeat its round and leave fewer than seven distinct values.
    std::set<std::string> rounds;
    for (const chess::PgnGame& game : games) {
        EXPECT_FALSE(game.moves.empty());
        rounds.insert(game.tag("Round").value_or(""));
    }
    EXPECT_EQ(rounds.size(), std::size_t(GAMES));
}

}  // namespace
}  // namespace kx
