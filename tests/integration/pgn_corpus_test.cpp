// Real engine games written by our PGN writer: pgn-extract must accept every one, and our reader must
// give back exactly the moves, tags and results that were written.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/chess/pgn_reader.h"
#include "core/chess/uci_move.h"
#include "support/temp_folder.h"

namespace kx::chess {
namespace {

constexpr int GAMES = 12;
constexpr const char* PGN_EXTRACT = "/usr/games/pgn-extract";

// A file that cannot be opened gives an empty list, not an error, so a missing move list shows up
// as a wrong size in SetUp.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Rebuilds the form of one line in the generator's move list: the result, then a blank before each
// move, as in "1-0 e2e4 e7e5". A game without moves gives the result alone.
std::string moves_line(const PgnGame& game) {
    std::string line = game.result;
    for (const Move m : game.moves) line += " " + to_uci(m);
    return line;
}

// The games are played once for the whole suite.
class PgnCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        corpus_ = folder_->path() / "corpus.pgn";
        const std::string command = std::string(KX_BIN_DIR) + "/kx_pgn_corpus --out '" + corpus_.string() +
                                    "' --games " + std::to_string(GAMES) + " --nodes 400 --seed 11";
        // A failure is only remembered here; SetUp reports it for each test. Zero means the
        // command was found, ran and exited with 0.
        generated_ = std::system(command.c_str()) == 0;
        // The suffix is added to the whole name, so the list is read from corpus.pgn.uci beside
        // the corpus.
        expected_ = lines_of(corpus_.string() + ".uci");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // A failed ASSERT here keeps the test body from running, so the tests may index expected_ up
    // to GAMES - 1 without a check of their own.
    void SetUp() override {
        ASSERT_TRUE(generated_) << "kx_pgn_corpus failed";
        ASSERT_EQ(expected_.size(), std::size_t(GAMES));
    }

    static inline testing::TempFolder* folder_ = nullptr;
    static inline std::filesystem::path corpus_;
    static inline bool generated_ = false;
    static inline std::vector<std::string> expected_;  // per game: result and UCI moves
};

TEST_F(PgnCorpus, WeReadBackExactlyWhatWeWrote) {
    const std::vector<PgnGame> games = read_pgn_games(read_text_file(corpus_));
    ASSERT_EQ(games.size(), std::size_t(GAMES));
    for (int i = 0; i < GAMES; ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        const PgnGame& g = games[std::size_t(i)];
        EXPECT_EQ(g.error, "");
        EXPECT_EQ(moves_line(g), expected_[std::size_t(i)]);
        EXPECT_EQ(g.tag("Result"), g.result);
        // PGN escapes quotes inside a tag value with a backslash, so this name comes back intact
        // only if the writer escapes it and the reader undoes that.
        EXPECT_EQ(g.tag("Event"), "Corpus \"quick\" games");
        EXPECT_EQ(g.tag("Round"), std::to_string(i + 1));
        EXPECT_EQ(g.tag("PlyCount"), std::to_string(g.moves.size()));
        // Guards the indexing below: the seven roster tags must come first, in exactly this order.
        ASSERT_GE(g.tags.size(), 7u);
        const char* roster[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};
        for (int t = 0; t < 7; ++t) EXPECT_EQ(g.tags[std::size_t(t)].name, roster[t]);
    }
}

TEST_F(PgnCorpus, PgnExtractAcceptsEveryGameAndWeReadItsOutput) {
    const auto extracted = folder_->path() / "extracted.pgn";
    const auto log = folder_->path() / "pgn-extract.log";
    const std::string command = std::string(PGN_EXTRACT) + " -s -o '" + extracted.string() + "' -l '" + log.string() +
                                "' '" + corpus_.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Exit status 0 is not enough: a complaint in the log fails the test too, and its text is then
    // shown.
    EXPECT_EQ(std::filesystem::file_size(log), 0u) << read_text_file(log);

    // Compares with the same move list as the direct reading, so a mistake our writer and reader
    // share can still show once another program has parsed and rewritten the games. Only errors,
    // results and moves are checked here, not tags.
    const std::vector<PgnGame> games = read_pgn_games(read_text_file(extracted));
    ASSERT_EQ(games.size(), std::size_t(GAMES));
    for (int i = 0; i < GAMES; ++i) {
        EXPECT_EQ(games[std::size_t(i)].error, "");
        EXPECT_EQ(moves_line(games[std::size_t(i)]), expected_[std::size_t(i)]) << "game " << i + 1;
    }
}

}  // namespace
}  // namespace kx::chess
