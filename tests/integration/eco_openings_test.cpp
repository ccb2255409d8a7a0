#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/game/opening_names.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

struct ToolRun {
    int exit_code;
    std::string output;  // standard output and error together
};

ToolRun convert(const std::filesystem::path& source, const std::filesystem::path& target,
                const std::filesystem::path& log) {
    const std::string command = std::string("'") + KX_BIN_DIR + "/eco_openings' '" + source.string() + "' '" +
                                target.string() + "' >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

std::vector<std::string> moves(std::string_view line) {
    std::vector<std::string> result;
    std::istringstream words{std::string(line)};
    for (std::string word; words >> word;) result.push_back(word);
    return result;
}

std::string lookup(const OpeningDatabase& database, std::string_view game) { return database.lookup(moves(game)); }

TEST(EcoOpenings, ConvertsScidFormatToTheProgramsFile) {
    testing::TempFolder folder;
    const auto target = folder.path() / "eco_openings.json";
    const ToolRun run = convert(KX_FIXTURES_DIR "/openings/sample.eco", target, folder.path() / "log.txt");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("7 openings"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 without moves, 1 skipped"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("C99 \"Broken: an illegal move\""), std::string::npos) << run.output;

    std::vector<std::string> log;
    const auto database = OpeningDatabase::load(target, [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(database.size(), 7u);
    const std::pair<const char*, const char*> cases[] = {
        {"", "Starting Position"},
        {"d2d4 d7d5", "A40 Queen's Pawn"},
        {"e2e4 e7e5 g1f3 b8c6 f1b5 g8f6", "C60 Spanish (Ruy Lopez)"},
        {"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1", "C84 Spanish: Closed System"},
        {"e2e4 d7d5 e4d5 d8d5 b1c3", "B01 Scandinavian: 1...d5"},
        {"e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 b7a8q", "E99 Promotion line"},
        {"e2e4 e7e5 e1e2", "C20 Open Game"},
        {"c2c4", "Unclassified"},
    };
    for (const auto& [game, name] : cases) {
        SCOPED_TRACE(game);
        EXPECT_EQ(lookup(database, game), name);
    }
}

TEST(EcoOpenings, NothingUsableLeavesNoFile) {
    testing::TempFolder folder;
    const auto source = folder.path() / "empty.eco";
    std::ofstream(source) << "# only a comment\nA00 \"Start position\" *\n";
    const auto target = folder.path() / "eco_openings.json";
    EXPECT_EQ(convert(source, target, folder.path() / "log.txt").exit_code, 1);
    EXPECT_EQ(convert(folder.path() / "missing.eco", target, folder.path() / "log.txt").exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The packaged source the build uses: every record converts and well-known lines are named.
TEST(EcoOpenings, PackagedScidFile) {
    const std::filesystem::path source = "/usr/share/scid/data/scid.eco";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "scid-data is not installed";
    testing::TempFolder folder;
    const auto target = folder.path() / "eco_openings.json";
    const ToolRun run = convert(source, target, folder.path() / "log.txt");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find(" 0 skipped"), std::string::npos) << run.output;
    const auto database = OpeningDatabase::load(target, [](std::string_view line) { FAIL() << line; });
    EXPECT_GT(database.size(), 10000u);
    EXPECT_EQ(lookup(database, "e2e4 c7c5"), "B20 Sicilian Defence");
    EXPECT_EQ(lookup(database, "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4"), "E20 Nimzo-Indian Defence");
    EXPECT_EQ(lookup(database, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7"), "C84 Spanish: Closed System");
}

}  // namespace
}  // namespace kx
