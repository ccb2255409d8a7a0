// Starting the engine a user chose: the distribution's engines, files that are no UCI engine, saved
// option values, a start that is still running when the console closes, and an opening book.

#include "core/engine/engine_starter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/base/app_paths.h"
#include "core/chess/fen.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/opening_book_check.h"
#include "core/game/standard_engine_starter.h"
#include "engine_test_support.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks how engines are started, both directly and in the background, and what is left when a
// start fails or is cut short. start_engine() blocks and returns either an adapter or an error
// title and text, while the two starter classes run the start on their own, are polled with
// take_outcome() and are ended with shut_down(). Tests that receive an adapter close it
// themselves; those that shut a starter down look up the fake engine's process in the dialogue log
// and wait for it to go. The last tests build a small opening book and check both its use and the
// detection of bad files.
constexpr double QUICK_TIMEOUT_S = 3.0;

// The saved entry and the remembered options keep their defaults here; tests that need them fill
// them in afterwards.
EngineStartRequest request_for(const fs::path& path, double timeout = HANDSHAKE_TIMEOUT_S) {
    EngineStartRequest request;
    request.path = path;
    request.handshake_timeout = timeout;
    return request;
}

TEST(EngineStart, TheDistributionsEnginesStart) {
    const fs::path engines[] = {"/usr/games/stockfish", "/usr/games/toga2", "/usr/games/ethereal-chess",
                                "/usr/games/glaurung", delivered_engine_paths().quellon};
    for (const fs::path& engine : engines) {
        SCOPED_TRACE(engine.string());
        const EngineStartOutcome outcome = start_engine(request_for(engine));
        ASSERT_TRUE(outcome.adapter) << outcome.error_text;
        EXPECT_FALSE(outcome.adapter->engine_name().empty());
        outcome.adapter->close();
    }
}

TEST(EngineStart, FilesThatAreNoUciEngineAreExplained) {
    testing::TempFolder folder;
    const fs::path text_file = folder.path() / "notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // start is tried.
    std::ofstream(text_file) << "not a program\n";
    ::chmod(text_file.c_str(), 0644);
    struct Case {
        fs::path file;
        const char* title;
        // A fragment that the error must contain, not the whole text, since part of the wording
        // comes from the system or the program.
        const char* explanation_holds;
    };
    // The first three programs do run but never complete the UCI handshake, which gives the
    // invalid-engine title. The last two cannot be run at all, which gives the general error
    // title. Leaving the first letter off "ermission denied" lets either capitalisation match.
    const Case cases[] = {
        {"/usr/games/fairymax", INVALID_ENGINE_TITLE, "uciok"},  // speaks xboard, not UCI
        {"/bin/cat", INVALID_ENGINE_TITLE, "uciok"},
        {testing::fake_engine("file_not_found"), INVALID_ENGINE_TITLE, "runtime error 2"},
        {folder.path() / "gone", ENGINE_ERROR_TITLE, "No such file"},
        {text_file, ENGINE_ERROR_TITLE, "ermission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // A program such as cat never sends uciok, so this start lasts until its timeout; the
        // request sets its own instead of the default.
        const EngineStartOutcome outcome = start_engine(request_for(c.file, QUICK_TIMEOUT_S));
        EXPECT_FALSE(outcome.adapter);
        EXPECT_EQ(outcome.error_title, c.title);
        EXPECT_NE(outcome.error.find(c.explanation_holds), std::string::npos) << outcome.error;
        // Wrapping one side in std::string compares the characters; two plain char pointers would
        // compare addresses.
        const std::string lead = c.title == std::string(INVALID_ENGINE_TITLE) ? INVALID_ENGINE_TEXT : ENGINE_ERROR_TEXT;
        EXPECT_EQ(outcome.error_text, lead + outcome.error);
    }
}

TEST(EngineStart, SavedValuesReachTheEngineAndUnknownOnesAreSkipped) {
    EngineStartRequest saved = request_for("/usr/games/stockfish");
    // Of the three saved values only Hash may show up as applied: the second is unknown to the
    // engine and must not make the start fail, and Clear Hash is a button, which keeps no value.
    saved.entry = EngineSpec{"/usr/games/stockfish", "Big hash",
                             Json::parse(R"({"Hash": 64, "Option From Another Version": 3, "Clear Hash": true})"), false};
    EngineStartOutcome outcome = start_engine(saved);
    ASSERT_TRUE(outcome.adapter) << outcome.error_text;
    EXPECT_EQ(outcome.adapter->applied_options(), (AppliedOptions{{"Hash", 64LL}}));
    outcome.adapter->close();

    // Without a saved entry, the values come from remembered_options.
    EngineStartRequest bare = request_for("/usr/games/stockfish");
    bare.remembered_options = Json{{"Threads", 2}};
    outcome = start_engine(bare);
    ASSERT_TRUE(outcome.adapter);
    EXPECT_EQ(outcome.adapter->applied_options(), (AppliedOptions{{"Threads", 2LL}}));
    outcome.adapter->close();
}

TEST(EngineStarter, HandsTheEngineOverOnlyWhenItHasStarted) {
    // The variable must be set before the start, because a child process receives its environment
    // when it is launched. The 600 ms leave time to see the starter busy and without an outcome.
    const testing::ScopedEnv delay("FAKE_ENGINE_UCIOK_DELAY_MS", "600");
    EngineStarter starter;
    starter.start(request_for(testing::fake_engine("normal")));
    EXPECT_TRUE(starter.busy());
    EXPECT_FALSE(starter.take_outcome());
    std::optional<EngineStartOutcome> outcome;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The outcome is stored in the loop condition itself, so the one that ends the loop is kept
    // and need not be asked for again.
    while (!(outcome = starter.take_outcome()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(outcome && outcome->adapter);
    EXPECT_FALSE(starter.busy());
    outcome->adapter->close();
}

TEST(EngineStarter, AnEngineThatFinishesStartingWhileTheConsoleClosesIsClosedAgain) {
    const testing::ScopedEnv delay("FAKE_ENGINE_UCIOK_DELAY_MS", "400");
    testing::DialogueLog log;
    {
        EngineStarter starter;
        starter.start(request_for(testing::fake_engine("normal")));
        // The fake engine answers after 400 ms, so the shutdown at about 100 ms falls in the
        // middle of the handshake.
        std::this_thread::sleep_for(100ms);
        starter.shut_down();
        // No outcome is handed over after the shutdown, so nobody outside could close the engine;
        // the starter has to do it, and the process check below proves that it did.
        EXPECT_FALSE(starter.take_outcome());
    }
    const auto pids = log.pids();
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_TRUE(testing::gone_within(pids[0], 2s));
}

// The console closed while its standard engine hangs in the handshake: the start ends at once, the
// hung process goes, and TREVA96 is not started in its place.
TEST(StandardEngineStarter, ClosingEndsAHungHandshakeWithoutAFallback) {
    testing::DialogueLog log;
    const auto asked = std::chrono::steady_clock::now();
    {
        StandardEngineStarter starter;
        starter.start(Json{{"standard_engine_path", testing::fake_engine("no_uciok").string()}},
                      delivered_engine_paths());
        // The pause lets the start reach the handshake. If the starter were no longer busy, the
        // shutdown would have nothing to interrupt and the test would prove nothing.
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(starter.busy());
        starter.shut_down();
        EXPECT_FALSE(starter.busy());
        EXPECT_FALSE(starter.take_outcome());
    }
    // The handshake would wait HANDSHAKE_TIMEOUT_S; a poll of the close request ends it in well under that.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::duration<double>(HANDSHAKE_TIMEOUT_S / 3));
    const auto pids = log.pids();
    // Exactly one fake engine was launched, so the process watched next is the one that hung.
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_TRUE(testing::gone_within(pids[0], 2s));
}

// A book whose only line is 1.a3: an engine that plays it from the start position read the book.
class OpeningBook : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream pgn(folder.path() / "a3.pgn");
        // The same won game is written ten times because polyglot leaves out moves that occur in
        // too few games.
        for (int game = 0; game < 10; ++game) pgn << "[Result \"1-0\"]\n\n1. a3 e5 2. h3 d5 1-0\n\n";
        // Closing writes out the buffered text; polyglot runs as a separate process and would
        // otherwise find an incomplete file.
        pgn.close();
        const std::string command = "cd '" + folder.path().string() +
                                    "' && /usr/games/polyglot make-book -pgn a3.pgn -bin a3.bin >/dev/null 2>&1";
        // If polyglot is missing or fails, SetUp fails here and the test body is skipped.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Members are initialised in the order they are declared, so the folder must stay above the
    // book path that is built from it.
    testing::TempFolder folder;
    fs::path book = folder.path() / "a3.bin";
};

TEST_F(OpeningBook, TogaPlaysFromTheBookItWasHanded) {
    ASSERT_EQ(opening_book_problem(book), "");
    const auto toga = EngineAdapter::create("/usr/games/toga2");
    const auto result = toga->configure_opening_book(book.string());
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "BookFile");
    SearchRequest request{std::string(chess::START_FEN), {}, std::nullopt, {}};
    request.limits.depth = 12;
    // A 12-ply search never chooses 1.a3; and the engine says it searched no node for it.
    EXPECT_EQ(toga->best_move_from_fen(request), "a2a3");
    EXPECT_EQ(toga->get_status().nodes, 0);
    toga->close();
}

TEST_F(OpeningBook, FilesThatAreNoBookAreCaught) {
    struct Case {
        const char* name;
        // A std::string keeps its length, so the zero bytes in the unsorted case reach the file; a
        // char pointer would stop at the first one.
        std::string content;
        const char* problem_holds;
    };
    // A Polyglot entry has 16 bytes and starts with its 8-byte key. These 32 bytes make two whole
    // entries whose second key is lower than the first, so the size is right and only the order is
    // wrong. The 100 bytes of odd.bin are six entries and 4 bytes over.
    const std::string unsorted = std::string(8, '\x7f') + std::string(8, '\0') + std::string(16, '\x01');
    const Case cases[] = {
        {"empty.bin", "", "is empty"},
        {"odd.bin", std::string(100, 'x'), "whole number"},
        {"unsorted.bin", unsorted, "order"},
    };
    for (const Case& c : cases) {
        std::ofstream(folder.path() / c.name, std::ios::binary) << c.content;
        EXPECT_NE(opening_book_problem(folder.path() / c.name).find(c.problem_holds), std::string::npos) << c.name;
    }
    EXPECT_NE(opening_book_problem(folder.path() / "missing.bin"), "");
    // The content is no Polyglot book, yet no problem may be reported: the binary checks do not
    // apply to a .txt file.
    std::ofstream(folder.path() / "lines.txt") << "e2e4 e7e5\n";
    EXPECT_EQ(opening_book_problem(folder.path() / "lines.txt"), "") << "text books have formats of their own";
}

}  // namespace
}  // namespace kx
