/*
 * Checks that OpeningDatabase names a game by the longest stored line that begins it, and that bad
 * input costs names but does not stop loading. Each test loads a JSON file, either the fixture or
 * one written to a temporary folder, then calls lookup with a list of moves. Problems reach the
 * caller through the log callback, so the tests collect its lines and check their number and text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/game/opening_names.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

// Splits on whitespace, so an empty line gives an empty list, which stands for a game without
// moves.
std::vector<std::string> moves(std::string_view line) {
    std::vector<std::string> result;
    std::istringstream words{std::string(line)};
    for (std::string word; words >> word;) result.push_back(word);
    return result;
}

// Collects what the loader reports. The callback holds a pointer to this object, so the object
// must stay in place and outlive the callback.
struct Logged {
    std::vector<std::string> lines;
    OpeningDatabase::Log log() {
        // Builds a string from the view, so the text is still there when the test reads it after
        // loading.
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

TEST(OpeningNames, LongestLineThatBeginsTheGame) {
    Logged logged;
    const auto database = OpeningDatabase::load(KX_FIXTURES_DIR "/openings/small.json", logged.log());
    EXPECT_EQ(database.size(), 8u);
    EXPECT_TRUE(logged.lines.empty());
    struct Case {
        const char* game;
        const char* name;
    };
    const Case cases[] = {
        {"", "Starting Position"},
        {"e2e4", "B00 King's Pawn"},
        {"e2e4 c7c5", "B00 King's Pawn"},
        {"e2e4 e7e5", "C20 Open Game"},
        {"e2e4 e7e5 g1f3 b8c6", "C44 King's Knight: 2...Nc6"},
        {"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6", "C60 Spanish"},
        {"e2e4 e7e5 g1f3 b8c6 f1b5 c6d4", "C61 Spanish: Bird"},
        {"g1f3", "Unclassified"},
        {"d2d4 d7d5 c2c4", "A40 Queen's Pawn"},
        {"E2E4", "Unclassified"},
    };
    // A game that leaves the stored lines keeps the last name that fitted: e2e4 c7c5 falls back to
    // the e2e4 entry. With no stored beginning at all, as for g1f3, the answer is Unclassified.
    // Moves are compared with case, so E2E4 matches nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(database.lookup(moves(c.game)), c.name);
    }
}

TEST(OpeningNames, BadFilesGiveAnEmptyDatabaseAndOneLogLine) {
    testing::TempFolder folder;
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: no file
        const char* reason;
        bool folder = false;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "No such file"},
        {"not json", "[{\"eco\": \"C20\",", "parse error"},
        {"an object", R"({"eco": "C20", "name": "Open Game", "uci": ["e2e4", "e7e5"]})", "a list of openings"},
        {"invalid utf-8", "[{\"eco\": \"C20\", \"name\": \"Op\xff\", \"uci\": []}]", "parse error"},
        {"empty file", "", "parse error"},
        {"a folder", std::nullopt, "directory", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.path() / (std::string(c.name) + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load. Binary mode keeps the bytes exactly as listed.
        if (c.content) std::ofstream(path, std::ios::binary) << *c.content;
        if (c.folder) std::filesystem::create_directory(path);
        Logged logged;
        const auto database = OpeningDatabase::load(path, logged.log());
        EXPECT_EQ(database.size(), 0u);
        EXPECT_EQ(database.lookup(moves("e2e4 e7e5")), "Unclassified");
        // A game without moves has its own answer that needs no entries, so it survives a failed
        // load.
        EXPECT_EQ(database.lookup({}), "Starting Position");
        // Fatal on purpose, since the next checks index the first line.
        ASSERT_EQ(logged.lines.size(), 1u);
        EXPECT_NE(logged.lines[0].find("opening names not loaded from " + path.string()), std::string::npos);
        EXPECT_NE(logged.lines[0].find(c.reason), std::string::npos) << logged.lines[0];
    }
}

TEST(OpeningNames, MalformedEntriesAreSkipped) {
    testing::TempFolder folder;
    const auto path = folder.path() / "mixed.json";
    std::ofstream(path) << R"([
        {"eco": "C20", "name": "Open Game", "uci": ["e2e4", "e7e5"]},
        {"eco": "C40", "name": "No moves list"},
        {"eco": 40, "name": "Code not a text", "uci": ["e2e4"]},
        {"eco": "C41", "name": "Move not a text", "uci": ["e2e4", 5]},
        {"eco": "C42", "name": "Two moves in one", "uci": ["e2e4 e7e5", "g1f3"]},
        "not an entry",
        {"eco": "A40", "name": "Queen's Pawn", "uci": ["d2d4"], "extra": true}
    ])";
    Logged logged;
    const auto database = OpeningDatabase::load(path, logged.log());
    // Kept are C20 and A40, whose unknown extra key does no harm. The other five lack a list of
    // moves, have a code or a move that is not text, put two moves in one string, or are not
    // objects.
    EXPECT_EQ(database.size(), 2u);
    EXPECT_EQ(database.lookup(moves("e2e4 e7e5 g1f3")), "C20 Open Game");
    // The skipped entry with the numeric code held exactly this line, so a name here would mean it
    // got in.
    EXPECT_EQ(database.lookup(moves("e2e4")), "Unclassified");
    EXPECT_EQ(database.lookup(moves("d2d4")), "A40 Queen's Pawn");
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_EQ(logged.lines[0], "opening names: 5 of 7 entries in " + path.string() + " are malformed and were skipped");
}

TEST(OpeningNames, AnEntryWithoutMovesClassifiesEveryGame) {
    testing::TempFolder folder;
    const auto path = folder.path() / "root.json";
    std::ofstream(path) << R"([{"eco": "A00", "name": "Any opening", "uci": []},
                              {"eco": "B00", "name": "King's Pawn", "uci": ["e2e4"]}])";
    const auto database = OpeningDatabase::load(path, [](std::string_view) {});
    // An empty list of moves begins every game, so this entry is the fallback; a longer match such
    // as e2e4 still wins, and a game without moves remains Starting Position.
    EXPECT_EQ(database.lookup(moves("a2a3")), "A00 Any opening");
    EXPECT_EQ(database.lookup(moves("e2e4")), "B00 King's Pawn");
    EXPECT_EQ(database.lookup({}), "Starting Position");
}

}  // namespace
}  // namespace kx
