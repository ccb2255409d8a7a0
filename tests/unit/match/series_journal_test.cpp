// The note of a series in progress: written at its start, read back after a crash with the engines,
// the condition and the games as they were, and set aside when it cannot be trusted.

#include "core/match/series_journal.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/match/series_resume.h"
#include "support/temp_folder.h"

namespace kx::series_journal_tests {

namespace fs = std::filesystem;

const EngineSpec TREVA{"/engines/TREVA96", std::nullopt, Json::object(), false};
const EngineSpec SAVED_STOCKFISH{"/usr/games/stockfish", "Stockfish Skill 5", Json{{"Skill Level", 5}}, false};
const std::vector<std::string> SCHOLARS_MATE{"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"};

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SeriesJournal, ASeriesCutShortReadsBackAndGoesOnAtItsNextGame) {
    const MatchSettings conditions[] = {
        {.depth = 6},
        {.movetime_ms = 1500},
        {.clock = TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2}},
    };
    for (const MatchSettings& settings : conditions) {
        testing::TempFolder folder;
        const fs::path matches = folder.path() / "matches";
        MatchSeries series(TREVA, SAVED_STOCKFISH, settings, 6, matches);
        ASSERT_TRUE(note_unfinished_series(series, matches));
        for (int game = 1; game <= 2; ++game) {
            const auto [white, black] = series.colours(game);
            (void)series.record(white, black, game == 1 ? "1-0" : "0-1", "WHITE MATED", SCHOLARS_MATE);
        }

        const auto unfinished = read_unfinished_series(matches);
        ASSERT_TRUE(unfinished.has_value()) << describe_settings(settings);
        EXPECT_EQ(unfinished->pgn_path, series.pgn_path());
        EXPECT_EQ(unfinished->games, 6);
        EXPECT_EQ(unfinished->second.name, SAVED_STOCKFISH.name);
        EXPECT_EQ(unfinished->second.options, SAVED_STOCKFISH.options);
        EXPECT_EQ(describe_settings(unfinished->settings), describe_settings(settings));
        MatchSeries again = unfinished->series();
        EXPECT_EQ(resume_series(again), (std::set<int>{1, 2}));
        EXPECT_EQ(again.next_game(), 3);
        EXPECT_EQ(again.score_line(), series.score_line());
        EXPECT_EQ(again.started(), std::chrono::time_point_cast<std::chrono::seconds>(series.started()));

        forget_unfinished_series(matches);
        EXPECT_FALSE(read_unfinished_series(matches).has_value());
    }
}

TEST(SeriesJournal, ANoteThatCannotBeTrustedOffersNothing) {
    testing::TempFolder folder;
    const fs::path pgn = folder.path() / "series.pgn";
    write(pgn, "");
    const std::string engine = R"({"path": "/engines/TREVA96"})";
    const auto note = [&](const std::string& games, const std::string& settings) {
        return R"({"pgn": ")" + pgn.string() + R"(", "first": )" + engine + R"(, "second": )" + engine +
               R"(, "settings": )" + settings + R"(, "games": )" + games + R"(, "started": 1700000000})";
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"pgn\": "},
        {"a list", "[1, 2]"},
        {"one game is no series", note("1", R"({"depth": 6})")},
        {"games as text", note("\"6\"", R"({"depth": 6})")},
        {"a depth of 0", note("6", R"({"depth": 0})")},
        {"a clock out of range", note("6", R"({"clock": {"minutes": -5}})")},
        {"no engines", R"({"pgn": ")" + pgn.string() + R"(", "games": 6, "settings": {}, "started": 1})"},
    };
    for (const Case& c : cases) {
        write(folder.path() / UNFINISHED_SERIES_FILE, c.text);
        EXPECT_FALSE(read_unfinished_series(folder.path()).has_value()) << c.what;
    }
    write(folder.path() / UNFINISHED_SERIES_FILE, note("6", R"({"depth": 6})"));
    EXPECT_TRUE(read_unfinished_series(folder.path()).has_value()) << "the same note, sound";
}

TEST(SeriesJournal, ANoteWhosePgnFileIsGoneIsSetAside) {
    testing::TempFolder folder;
    MatchSeries series(TREVA, TREVA, MatchSettings{.depth = 2}, 4, folder.path());
    ASSERT_TRUE(note_unfinished_series(series, folder.path()));
    EXPECT_FALSE(read_unfinished_series(folder.path()).has_value()) << "no game was recorded";
    EXPECT_FALSE(fs::exists(folder.path() / UNFINISHED_SERIES_FILE));
    EXPECT_FALSE(read_unfinished_series(folder.path() / "never made").has_value());
}

}  // namespace kx::series_journal_tests
