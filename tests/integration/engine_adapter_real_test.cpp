// The engine adapter against the distribution's real UCI engines.

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "core/engine/engine_adapter.h"
#include "support/start_position.h"
#include "engine_test_support.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::seconds_since;

using testing::START;

// Puts the adapter through the same checks against four installed UCI engines, then compares one
// complete Stockfish dialogue word for word. A row of ENGINES holds what an engine must report and
// which settings to send it, and the parameterised tests read that row through GetParam(). The
// fixture starts the engine before a test body and closes it afterwards, checking that its process
// goes. The rows describe particular installed builds, so an engine with other options or defaults
// needs its row changed.
struct RealEngine {
    std::string program;
    std::string name_prefix;
    std::size_t option_count;
    std::vector<NamedOption> sample_options;  // records that must come out exactly so
    std::vector<std::pair<std::string, OptionValue>> settings;
    std::string book_option;  // empty: the engine has none
};

// GoogleTest finds this operator when it prints a parameter, so a failure names the program
// instead of dumping the struct's bytes. It has to stay in the same namespace as RealEngine to be
// found.
std::ostream& operator<<(std::ostream& out, const RealEngine& engine) { return out << engine.program; }

// The default is kept as text and the bounds as numbers: 16, 1, 33554432 becomes "16" with min 1
// and max 33554432. The line is not parsed here, so it and the three numbers must be kept in
// agreement by hand.
UciOption spin(const std::string& line, long long value, long long min, long long max) {
    return {"spin", line, std::to_string(value), min, max, {}};
}

// The sample records fix the parsing cases that are easy to get wrong: a default of <empty> comes
// out as an empty string, a button has neither default nor bounds, and names or choices with
// spaces, such as "Fail High", stay whole. The settings must be valid for their engine, since the
// option test expects each of them to be accepted.
const RealEngine ENGINES[] = {
    {"stockfish",
     "Stockfish",
     21,
     {{"Debug Log File", {"string", "option name Debug Log File type string default", "", {}, {}, {}}},
      {"Hash", spin("option name Hash type spin default 16 min 1 max 33554432", 16, 1, 33554432)},
      {"Clear Hash", {"button", "option name Clear Hash type button", {}, {}, {}, {}}},
      {"Skill Level", spin("option name Skill Level type spin default 20 min 0 max 20", 20, 0, 20)},
      {"SyzygyPath", {"string", "option name SyzygyPath type string default <empty>", "", {}, {}, {}}},
      {"Use NNUE", {"check", "option name Use NNUE type check default true", "true", {}, {}, {}}}},
     {{"Skill Level", 5LL}, {"UCI_LimitStrength", true}, {"Clear Hash", true}, {"Hash", 8LL}},
     ""},
    {"ethereal-chess",
     "Ethereal",
     10,
     {{"ContemptDrawPenalty",
       spin("option name ContemptDrawPenalty type spin default 12 min -300 max 300", 12, -300, 300)},
      {"SyzygyPath", {"string", "option name SyzygyPath type string default <empty>", "", {}, {}, {}}},
      {"Ponder", {"check", "option name Ponder type check default false", "false", {}, {}, {}}}},
     {{"Hash", 8LL}, {"ContemptDrawPenalty", -20LL}, {"Ponder", false}},
     ""},
    {"toga2",
     "Toga II",
     33,
     {{"NullMove Pruning",
       {"combo",
        "option name NullMove Pruning type combo default Always var Always var Fail High var Never",
        "Always",
        {},
        {},
        {"Always", "Fail High", "Never"}}},
      {"Bitbases Path",
       {"string", "option name Bitbases Path type string default /usr/share/egbb/", "/usr/share/egbb/", {}, {}, {}}},
      {"Search Depth", spin("option name Search Depth type spin default 0 min 0 max 20", 0, 0, 20)}},
     {{"NullMove Pruning", std::string("Fail High")}, {"Hash", 16LL}, {"History Pruning", false}},
     "BookFile"},
    {"glaurung",
     "Glaurung",
     58,
     {{"King Safety Curve",
       {"combo",
        "option name King Safety Curve type combo default Quadratic var Quadratic var Linear",
        "Quadratic",
        {},
        {},
        {"Quadratic", "Linear"}}},
      {"Mobility (Middle Game)",
       spin("option name Mobility (Middle Game) type spin default 100 min 0 max 200", 100, 0, 200)},
      {"Clear Hash", {"button", "option name Clear Hash type button", {}, {}, {}, {}}},
      {"Book File", {"string", "option name Book File type string default book.bin", "book.bin", {}, {}, {}}}},
     {{"King Safety Curve", std::string("Linear")}, {"Clear Hash", true}, {"Threads", 1LL}, {"Ponder", false}},
     "Book File"},
};

// GoogleTest builds a new fixture for each test and engine, so options or searches from one test
// do not carry over into the next.
class RealEngines : public ::testing::TestWithParam<RealEngine> {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body, so
        // the bodies can use adapter_ without checking it.
        ASSERT_TRUE(fs::exists(path())) << path() << " is not installed (scripts/install_deps.sh)";
        adapter_ = EngineAdapter::create(path(), 20);
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and adapter_ is still null then.
        if (!adapter_) return;
        // The number is taken while the engine is still open, because it is needed after close()
        // to watch the process disappear.
        const long pid = adapter_->process_id();
        const auto start = std::chrono::steady_clock::now();
        adapter_->close();
        // This bound covers close() alone; the process then has up to one more second to be gone.
        EXPECT_LT(seconds_since(start), 2.5);
        EXPECT_TRUE(testing::gone_within(pid, 1s)) << "a process was left behind";
    }
    fs::path path() const { return fs::path("/usr/games") / GetParam().program; }

    // The move is legal in the position it was asked for.
    static void expect_legal(const std::optional<std::string>& move, const std::string& fen) {
        // ASSERT leaves only this helper, not the calling test. It guards the dereference of the
        // move below, and the one on the board does the same for the position.
        ASSERT_TRUE(move);
        const auto board = chess::read_fen(fen);
        ASSERT_TRUE(board);
        EXPECT_TRUE(chess::parse_uci_move(*board.value, *move)) << *move << " in " << fen;
    }

    std::shared_ptr<EngineAdapter> adapter_;
};

TEST_P(RealEngines, HandshakeGivesTheNameAndTheWholeOptionList) {
    EXPECT_TRUE(adapter_->engine_name().starts_with(GetParam().name_prefix)) << adapter_->engine_name();
    EXPECT_TRUE(adapter_->honours_stop());
    // The list is held in a local variable because the pointers from find_option() are used in the
    // statements that follow.
    const UciOptions options = adapter_->uci_options();
    EXPECT_EQ(options.size(), GetParam().option_count);
    for (const NamedOption& expected : GetParam().sample_options) {
        const UciOption* found = find_option(options, expected.name);
        ASSERT_NE(found, nullptr) << expected.name;
        EXPECT_EQ(*found, expected.option) << expected.name;
    }
    // Parsing each stored line again must give the same record. This covers the whole list, where
    // the samples above cover only a few entries, and also catches a spin option that lost one of
    // its bounds.
    for (const NamedOption& option : options) {
        EXPECT_EQ(parse_option_line(option.option.line), option) << option.option.line;
        if (option.option.type == "spin") {
            EXPECT_TRUE(option.option.min && option.option.max) << option.name;
        }
    }
}

TEST_P(RealEngines, OptionsAreSetAndTheEngineGoesOn) {
    for (const auto& [name, value] : GetParam().settings) {
        const auto result = adapter_->set_option(name, value);
        EXPECT_TRUE(result.success) << name << ": " << result.message;
    }
    // A button press leaves no value behind, so it must not appear among the applied options. For
    // Stockfish, Skill Level, UCI_LimitStrength and Hash remain, in the order they were set, and
    // Clear Hash drops out.
    AppliedOptions expected;
    for (const auto& setting : GetParam().settings) {
        if (find_option(adapter_->uci_options(), setting.first)->type != "button") expected.push_back(setting);
    }
    EXPECT_EQ(adapter_->applied_options(), expected);
    const auto unknown = adapter_->set_option("No Such Option", 1LL);
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.message, adapter_->engine_name() + " has no option No Such Option.");

    // Success here means that the engine has a book option and took the path, not that the file
    // exists. The message then carries the option's name, and the search below shows that the
    // engine still plays with the book absent.
    const auto book = adapter_->configure_opening_book("/nonexistent/opening book.bin");
    EXPECT_EQ(book.success, !GetParam().book_option.empty());
    EXPECT_EQ(book.message, GetParam().book_option.empty()
                                ? "This engine does not advertise a configurable opening-book file option."
                                : GetParam().book_option);
    expect_legal(adapter_->best_move_from_fen({START, {.depth = 3}, {}, {}}), START);
}

TEST_P(RealEngines, SearchesByDepthTimeAndClock) {
    const std::vector<std::string> moves = {"e2e4", "e7e5", "g1f3"};
    const std::string fen = testing::fen_after(moves);
    // The history and the FEN must describe the same position, since both go into one request.
    const GameHistory game{START, moves};

    expect_legal(adapter_->best_move_from_fen({fen, {.depth = 4}, game, {}}), fen);
    const auto rows = adapter_->get_search_rows();
    ASSERT_FALSE(rows.empty());
    // A row without a depth counts as 99 and so fails the check instead of slipping through.
    EXPECT_LE(rows.back().depth.value_or(99), 4);
    EXPECT_TRUE(rows.back().pv);
    EXPECT_EQ(adapter_->get_search_fen(), fen);
    EXPECT_FALSE(adapter_->is_book_move());

    auto start = std::chrono::steady_clock::now();
    expect_legal(adapter_->best_move_from_fen({fen, {.movetime_ms = 300}, game, {}}), fen);
    EXPECT_LT(seconds_since(start), 2.0);
    // The lower bound shows that the engine used its 300 ms, with 50 ms of tolerance, rather than
    // answering at once.
    EXPECT_GT(seconds_since(start), 0.25);

    start = std::chrono::steady_clock::now();
    const SearchClock clock{3000, 2000, 100, 100, 10};
    expect_legal(adapter_->best_move_from_fen({fen, {.clock = clock}, game, {}}), fen);
    EXPECT_LT(seconds_since(start), 3.0);
}

TEST_P(RealEngines, MoveNowEndsALongSearchWithAMove) {
    // best_move_from_fen() blocks until the move is there, so the search runs on another thread
    // while this one asks it to stop.
    auto move = std::async(std::launch::async, [&] {
        return adapter_->best_move_from_fen({START, {.movetime_ms = 60000}, {}, {}});
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The first row proves that the search is under way; stopping earlier would test something
    // else. The deadline keeps a silent engine from holding the test for ever.
    while (adapter_->get_search_rows().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_TRUE(adapter_->stop_search());
    // get() waits for the search to return, so the time checked next runs from the stop request to
    // the delivered move.
    expect_legal(move.get(), START);
    // Some engines look at their input only about once a second.
    EXPECT_LT(seconds_since(stopped), STOP_REPLY_SECONDS);
    // The move must come from the engine that was stopped, not from a replacement process. With
    // the search over, a further stop_search() has nothing to end and returns false.
    EXPECT_EQ(adapter_->restarts(), 0);
    EXPECT_TRUE(adapter_->honours_stop());
    EXPECT_FALSE(adapter_->stop_search());
}

TEST_P(RealEngines, ANewGameIsAnnouncedAndPlayed) {
    const std::string fen = testing::fen_after({"d2d4"});
    // A search within another game comes first, so that there are rows to clear and a game to
    // leave behind.
    expect_legal(adapter_->best_move_from_fen({fen, {.depth = 2}, GameHistory{START, {"d2d4"}}, {}}), fen);
    adapter_->new_game(START);
    adapter_->clear_search();
    EXPECT_TRUE(adapter_->get_search_rows().empty());
    expect_legal(adapter_->best_move_from_fen({START, {.depth = 2}, GameHistory{START, {}}, {}}), START);
}

INSTANTIATE_TEST_SUITE_P(Distribution, RealEngines, ::testing::ValuesIn(ENGINES), [](const auto& info) {
    std::string name = info.param.program;
    // GoogleTest allows only letters, digits and underscores in these names, so "ethereal-chess"
    // becomes "etherealchess".
    std::erase(name, '-');
    return name;
});

// Stockfish writes its whole dialogue to its debug log file: what it was sent, exactly.
TEST(Stockfish, ReceivesTheExactDialogue) {
    testing::TempFolder folder;
    const fs::path debug_log = folder.path() / "dialogue log.txt";
    auto adapter = EngineAdapter::create("/usr/games/stockfish", 20);
    // The log has to be switched on first. The command that does so is not in the expected list,
    // which therefore begins with the isready that follows it.
    ASSERT_TRUE(adapter->set_option("Debug Log File", debug_log.string()).success);
    ASSERT_TRUE(adapter->set_option("Skill Level", 3LL).success);
    ASSERT_TRUE(adapter->set_option("UCI_ShowWDL", true).success);
    ASSERT_TRUE(adapter->set_option("Clear Hash").success);
    adapter->new_game(START);
    const std::vector<std::string> moves = {"e2e4", "c7c5", "g1f3"};
    const std::string fen = testing::fen_after(moves);
    ASSERT_TRUE(adapter->best_move_from_fen({fen, {.depth = 2}, GameHistory{START, moves}, {}}));
    ASSERT_TRUE(adapter->best_move_from_fen({fen, {.movetime_ms = 100}, GameHistory{START, moves}, {}}));
    // The engine must be closed before the file is read, or the final commands could be missing.
    adapter->close();

    std::ifstream in(debug_log);
    std::vector<std::string> sent;
    for (std::string line; std::getline(in, line);) {
        // The log marks what the engine received with ">> "; cutting three characters turns ">> go
        // depth 2" into "go depth 2". Other lines are the engine's own output and are dropped.
        if (line.starts_with(">> ")) sent.push_back(line.substr(3));
    }
    // The comparison is exact, so one extra or reordered command fails it. An isready follows each
    // option and the new game, the button goes out without a value, and the position is sent as
    // startpos with its moves rather than as a FEN.
    const std::vector<std::string> expected = {
        "isready",
        "setoption name Skill Level value 3",
        "isready",
        "setoption name UCI_ShowWDL value true",
        "isready",
        "setoption name Clear Hash",
        "isready",
        "ucinewgame",
        "isready",
        "position startpos moves e2e4 c7c5 g1f3",
        "go depth 2",
        "position startpos moves e2e4 c7c5 g1f3",
        "go movetime 100",
        "stop",
        "quit",
    };
    EXPECT_EQ(sent, expected);
}

}  // namespace
}  // namespace kx
