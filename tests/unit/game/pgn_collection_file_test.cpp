/*
 * Checks indexing a PGN file on disk and reading single games back from it. One path runs
 * index_pgn_file on the calling thread; the other leaves the work to a PgnIndexJob, whose index
 * may be read while it grows. A row's span then leads read_indexed_game to that game's bytes in
 * the same file.
 */
#include "core/game/pgn_collection_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/chess/uci_move.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class PgnCollectionFileTest : public ::testing::Test {
protected:
    // Binary mode keeps line ends and the non-UTF-8 bytes as given, so the file holds exactly the
    // bytes of the text.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = folder.path() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Returns only when indexing has ended, because it runs here and the stop flag stays false.
    static std::unique_ptr<PgnIndex> index_of(const fs::path& file) {
        auto index = std::make_unique<PgnIndex>();
        const std::atomic<bool> stop{false};
        index_pgn_file(file, *index, stop);
        return index;
    }
    testing::TempFolder folder;
};

TEST_F(PgnCollectionFileTest, ListsEveryGameAndReadsTheChosenOneWhole) {
    std::string text;
    for (int i = 0; i < 3000; ++i)  // more than one piece of the file
        text +=
            "[Event \"Club\"]\n[White \"Player " + std::to_string(i) + "\"]\n[Black \"M\xFCller\"]\n\n1. e4 e5 *\n\n";
    text += "[Event \"Club\"]\n[White \"Last\"]\n{A comment \xE9t\xE9} 1. f3 e5 2. g4 Qh4# 0-1\n";
    const fs::path file = write("club.pgn", text);

    const std::unique_ptr<PgnIndex> made = index_of(file);
    const PgnIndex& index = *made;
    ASSERT_TRUE(index.finished());
    EXPECT_FALSE(index.error());
    EXPECT_EQ(index.progress(), 1.0);
    // Rows 0 to 2999 come from the loop and row 3000 is the game added after it.
    ASSERT_EQ(index.size(), 3001u);
    EXPECT_EQ(index.value(2999, ListField::white), "Player 2999");
    EXPECT_EQ(index.value(0, ListField::black), "M\xC3\xBCller");
    EXPECT_EQ(index.value_id(0, ListField::event), index.value_id(3000, ListField::event)) << "stored once";
    EXPECT_EQ(index.value_text(index.value_id(3000, ListField::event)), "Club");

    const auto game = read_indexed_game(file, index.span(3000));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->tag("White"), "Last");
    EXPECT_EQ(game->moves.size(), 4u);
    // The fourth half-move, Qh4#, is the queen going from d8 to h4.
    EXPECT_EQ(chess::to_uci(game->moves.back()), "d8h4");
    EXPECT_EQ(game->result, "0-1");
    EXPECT_EQ(read_indexed_game(file, index.span(1))->tag("Black"), "M\xC3\xBCller") << "the game's headers in UTF-8";
}

TEST_F(PgnCollectionFileTest, AFileThatCannotBeReadSaysWhy) {
    const std::unique_ptr<PgnIndex> index = index_of(folder.path() / "gone.pgn");
    // A failed index also counts as finished, so a loop waiting for the end does not hang.
    EXPECT_TRUE(index->finished());
    EXPECT_EQ(index->size(), 0u);
    ASSERT_TRUE(index->error());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the system's reason open.
    EXPECT_EQ(index->error()->rfind("Cannot read " + (folder.path() / "gone.pgn").string() + ": ", 0), 0u);
    EXPECT_THROW((void)read_indexed_game(folder.path() / "gone.pgn", {0, 10}), std::runtime_error);
}

TEST_F(PgnCollectionFileTest, AJobStoppedEarlyFinishesItsIndex) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "[White \"W\"]\n1. e4 *\n";
    const fs::path file = write("big.pgn", text);
    auto index = std::make_shared<PgnIndex>();
    { const PgnIndexJob job(file, index); }
    EXPECT_TRUE(index->finished()) << "the worker is joined when the job goes";
    // How far the worker got before the job was destroyed depends on timing, so only the upper
    // bound is certain.
    EXPECT_LE(index->size(), 200000u);

    auto whole = std::make_shared<PgnIndex>();
    {
        // The job must live through the loop, since destroying it earlier could cut the indexing
        // short.
        const PgnIndexJob job(file, whole);
        // Read while the worker appends, as the list does (and ThreadSanitizer watches).
        while (!whole->finished()) {
            // The size is read once, so the check for an empty index and the row number use the
            // same count while the worker goes on appending.
            if (const std::size_t listed = whole->size(); listed > 0) {
                EXPECT_EQ(whole->value(listed - 1, ListField::white), "W");
            }
        }
    }
    EXPECT_EQ(whole->size(), 200000u);
}

}  // namespace
}  // namespace kx
