// Quellon's UCI dialogue, through pipes to the real executable: the handshake, every kind of
// "go", stop and ponderhit, positions without a move, bad input, and the evaluation's symmetry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"
#include "support/boards.h"
#include "support/quellon_path.h"
#include "support/uci_pipe.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous bounds: this machine may be busy. The figures themselves are measured in bench/.
constexpr auto ANSWER_TIMEOUT = 60s;
// Slack for process and pipe delays, used alone for the answer to "stop" and added to a time limit
// elsewhere: "go movetime 300" must answer within 300 + 500 = 800 ms.
constexpr auto STOP_BOUND = 500ms;

// Splits at runs of white space, so a blank line gives an empty vector. Callers that index the
// result must already know what kind of line they hold.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The value after `key` in an info line, or nothing.
std::optional<std::string> field(const std::string& line, const std::string& key) {
    const auto words = words_of(line);
    // Matches whole words and returns only the one word after the first match. For "score cp 34",
    // "score" gives "cp" and "cp" gives "34"; "pv" gives just the first move of the line.
    const auto it = std::find(words.begin(), words.end(), key);
    // A key that ends the line has no value and counts as missing, so a bare "pv" does not pass
    // for a main line.
    if (it == words.end() || it + 1 == words.end()) return std::nullopt;
    return *(it + 1);
}

// GoogleTest builds a new fixture for each test, so every test talks to its own engine process,
// and options or positions set in one cannot reach the next. The helpers send commands and read up
// to an expected line; what they return ends with that line, which is why the tests look at
// lines.back().
class QuellonUci : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip, like a fatal failure in SetUp, keeps the test body from running, so no test gets
        // as far as using the null engine_.
        if (!std::filesystem::exists(testing::quellon_path())) GTEST_SKIP() << "QuellonCpp is not built";
        engine_ = std::make_unique<testing::UciPipe>(testing::quellon_path());
        engine_->send("uci");
        // A timeout becomes an empty vector, which the assertion below reports. The lines are kept
        // because the handshake test looks for the engine's name and options in them.
        handshake_ = engine_->read_until("uciok", ANSWER_TIMEOUT).value_or(std::vector<std::string>{});
        ASSERT_FALSE(handshake_.empty()) << "no uciok";
    }

    // Shows that the engine still reads and answers its input after whatever was sent before, also
    // while a search runs.
    void expect_ready() {
        engine_->send("isready");
        EXPECT_TRUE(engine_->read_until("readyok", ANSWER_TIMEOUT)) << "no readyok";
    }

    // Sends a go command and returns every line up to "bestmove".
    std::vector<std::string> search(const std::string& position, const std::string& go) {
        engine_->send(position);
        engine_->send(go);
        auto lines = engine_->read_until("bestmove", ANSWER_TIMEOUT);
        // A non-fatal check, because GoogleTest's ASSERT macros only work in functions returning
        // void. After a timeout the caller gets an empty vector and has to test for it before
        // using back().
        EXPECT_TRUE(lines) << "no bestmove for " << position << " / " << go;
        return lines.value_or(std::vector<std::string>{});
    }

    // The engine's "Static evaluation: N" line for `fen`; empty when it does not come.
    std::string static_evaluation(const std::string& fen) {
        engine_->send("position fen " + fen);
        engine_->send("eval");
        const auto lines = engine_->read_until("Static evaluation:", ANSWER_TIMEOUT);
        EXPECT_TRUE(lines) << fen;
        // The evaluation is the last line read; lines printed before it are dropped.
        return lines ? lines->back() : std::string();
    }

    // The move of the last "bestmove" line, checked for legality in `fen`.
    static void expect_legal_bestmove(const std::vector<std::string>& lines, const std::string& fen) {
        // A fatal failure here leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_FALSE(lines.empty());
        const auto words = words_of(lines.back());
        ASSERT_GE(words.size(), 2u) << lines.back();
        // `fen` must be the position after the moves of a "position ... moves" command, not the
        // one they start from, or legal answers would be rejected.
        const chess::Board board = testing::board_from(fen);
        EXPECT_TRUE(chess::parse_uci_move(board, words[1])) << words[1] << " is not legal in " << fen;
        // The ponder part is optional. When present it is the expected reply, so it is checked on
        // the board after the best move, with the other side to move.
        if (words.size() >= 4 && words[2] == "ponder") {
            chess::Board after = board;
            after.make_move(*chess::parse_uci_move(board, words[1]));
            EXPECT_TRUE(chess::parse_uci_move(after, words[3])) << "ponder move " << words[3];
        }
    }

    std::unique_ptr<testing::UciPipe> engine_;
    std::vector<std::string> handshake_;
};

TEST_F(QuellonUci, HandshakeNamesTheEngineAndItsOptions) {
    // rfind with start 0 can match only at the beginning of a line. What follows the prefix, such
    // as a default value or a range, is left open.
    const auto has = [&](const std::string& prefix) {
        return std::any_of(handshake_.begin(), handshake_.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("id name Quellon"));
    EXPECT_TRUE(has("id author "));
    EXPECT_TRUE(has("option name Hash type spin default "));
    EXPECT_TRUE(has("option name Clear Hash type button"));
    EXPECT_TRUE(has("option name Move Overhead type spin "));
    EXPECT_TRUE(has("option name Ponder type check"));
    expect_ready();
}

struct DepthCase {
    const char* fen;
    int depth;
};

// Castling, en passant, promotion, an endgame, a check to answer.
constexpr DepthCase DEPTH_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 5},
    {"8/P5k1/8/8/8/8/5pK1/8 b - - 0 1", 8},
    {"8/8/4k3/8/2p5/2P5/4K3/8 w - - 0 1", 12},
    {"rnb1kbnr/pppp1ppp/8/4p3/7q/5P2/PPPPP1PP/RNBQKBNR w KQkq - 1 3", 4},
};

TEST_F(QuellonUci, GoDepthReportsEachIterationAndPlaysALegalMove) {
    for (const DepthCase& c : DEPTH_CASES) {
        const auto lines = search(std::string("position fen ") + c.fen, "go depth " + std::to_string(c.depth));
        // Starting from 0 forces the first reported depth to be 1.
        int last_depth = 0;
        std::string final_info;
        for (const std::string& line : lines) {
            // Leaves out "bestmove" and other info lines, which need not carry the fields checked
            // below.
            if (line.rfind("info depth ", 0) != 0) continue;
            // Each depth in turn; the last may be reported twice, for the move finally chosen.
            const int depth = std::stoi(*field(line, "depth"));
            // For a search to depth 4, the depths 1 2 3 4 and 1 2 3 4 4 pass, while 1 2 4 and 1 2
            // 3 3 4 fail.
            EXPECT_TRUE(depth == last_depth + 1 || (depth == c.depth && last_depth == c.depth)) << line;
            last_depth = depth;
            final_info = line;
            for (const char* key : {"seldepth", "score", "nodes", "nps", "time", "pv"})
                EXPECT_TRUE(field(line, key)) << key << " missing in " << line;
        }
        // The full depth must be reached even where the position has few moves or the result is
        // clear early.
        EXPECT_EQ(last_depth, c.depth) << c.fen;
        expect_legal_bestmove(lines, c.fen);
        // The main line starts with the move played.
        EXPECT_EQ(field(final_info, "pv"), words_of(lines.back())[1]) << c.fen;
    }
}

// `score` is the text after "score mate", which UCI counts in moves, not plies. A null `move`
// leaves the first move open and checks the score alone.
struct MateCase {
    const char* fen;
    const char* move;
    const char* score;
};

TEST_F(QuellonUci, FindsMatesAndScoresThemAsMates) {
    constexpr MateCase MATES[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", "1"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "1"},
        {"k7/8/2K5/8/8/8/8/7Q w - - 0 1", nullptr, "2"},
    };
    // Depth 12 is the Grandmaster search (full width, singular extensions): a mate is scored the same there.
    for (const char* go : {"go depth 6", "go depth 12"}) {
        for (const MateCase& c : MATES) {
            const auto lines = search(std::string("position fen ") + c.fen, go);
            ASSERT_GE(lines.size(), 2u);
            // The line directly before "bestmove" must be the final info line, so anything the
            // engine printed between the two would fail here. The size check above keeps the index
            // from wrapping round.
            const std::string& info = lines[lines.size() - 2];
            // In "score mate 1" the word after "score" is the kind of score and the word after
            // "mate" is the distance, hence two lookups. Comparing the optionals directly makes a
            // missing field a plain failure.
            EXPECT_EQ(field(info, "score"), "mate") << go << ": " << info;
            EXPECT_EQ(field(info, "mate"), c.score) << go << ": " << info;
            if (c.move) {
                EXPECT_EQ(words_of(lines.back())[1], c.move) << go;
            }
        }
    }
}

// One ply deep (a node limit of 1 ends the search after its first iteration), taking the knight
// lets the rook mate on e1 with a quiet move past the leaves: the quiescence search must see it.
TEST_F(QuellonUci, TheFirstPlyPastTheLeavesSeesQuietChecks) {
    const std::string fen = "4r1k1/3n1ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1";
    const auto lines = search("position fen " + fen, "go nodes 1");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(words_of(lines.back())[1], "d1d7") << lines.back();
    expect_legal_bestmove(lines, fen);
}

// A lost side cannot save itself by going back to a position of the game: the other side need not
// repeat. Only a third occurrence is a draw.
TEST_F(QuellonUci, OnlyAThirdOccurrenceOfAGamePositionIsADraw) {
    struct RepetitionCase {
        const char* moves;
        bool drawn;
        const char* what;
    };
    // The four plies bring back the starting position. After one round Kh8 has stood on the board
    // once, so playing it again makes two; after two rounds it has stood there twice and the next
    // makes three. In the second case the root itself is already a third occurrence, yet the
    // engine still has to search and name a move.
    const RepetitionCase cases[] = {
        {"g8h8 e1e2 h8g8 e2e1", false, "Kh8 would be the position's second occurrence"},
        {"g8h8 e1e2 h8g8 e2e1 g8h8 e1e2 h8g8 e2e1", true, "Kh8 would be its third occurrence"},
    };
    for (const RepetitionCase& c : cases) {
        const auto lines = search(std::string("position fen 6k1/8/8/8/8/8/5PPP/3QR1K1 b - - 0 1 moves ") + c.moves,
                                  "go depth 4");
        ASSERT_GE(lines.size(), 2u) << c.what;
        const std::string& info = lines[lines.size() - 2];
        if (c.drawn) {
            // Black is a queen and a rook down, so a score of exactly 0 can only come from the
            // draw, and g8h8 is the move that claims it.
            EXPECT_EQ(field(info, "cp"), "0") << c.what << ": " << info;
            EXPECT_EQ(words_of(lines.back())[1], "g8h8") << c.what;
        } else {
            // Scores are from the side to move, here the losing one, so the value must lie below
            // -500 centipawns. A mate score is accepted as well, since the search may already see
            // the end.
            const auto cp = field(info, "cp");
            EXPECT_TRUE(field(info, "mate") || (cp && std::stoi(*cp) < -500)) << c.what << ": " << info;
        }
    }
}

TEST_F(QuellonUci, NoLegalMoveGivesBestmoveNone) {
    // The first position is checkmate, the second stalemate: with the queen on f7 the king is not
    // in check but has no square. Both must give the same answer under each kind of limit.
    for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        for (const char* go : {"go depth 5", "go movetime 100", "go wtime 1000 btime 1000", "go nodes 100"}) {
            const auto lines = search(std::string("position fen ") + fen, go);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "bestmove (none)") << fen << " / " << go;
        }
    }
    // Also when the search waits for "stop".
    engine_->send("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    engine_->send("go infinite");
    // Here running into the timeout is the passing result: under "go infinite" the answer has to
    // be held back even though there is nothing to search.
    EXPECT_FALSE(engine_->read_until("bestmove", 300ms));
    engine_->send("stop");
    const auto lines = engine_->read_until("bestmove", ANSWER_TIMEOUT);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->back(), "bestmove (none)");
}

TEST_F(QuellonUci, MovetimeAndClockSearchesKeepTheirTime) {
    // `start` and `fen` describe the same position and must be changed together; `fen` serves only
    // to check the answer's legality.
    const std::string start = "position startpos moves e2e4 e7e5 g1f3 b8c6";
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    struct TimedCase {
        std::string go;
        std::chrono::milliseconds at_least;
        std::chrono::milliseconds at_most;
    };
    // A lower bound of 0 ms means the engine may answer as early as it likes. With movestogo 1 it
    // may spend nearly the whole clock, but the 100 ms increment is not counted in the limit, as
    // it comes only after the move. The 50 ms clock gets the process slack on top, so its limit is
    // 550 ms.
    const TimedCase cases[] = {
        {"go movetime 300", 250ms, 300ms + STOP_BOUND},
        // A clock of two seconds, no increment: a small share of it.
        {"go wtime 2000 btime 2000", 0ms, 1000ms},
        {"go wtime 3000 btime 3000 winc 100 binc 100 movestogo 1", 0ms, 3000ms},
        {"go wtime 50 btime 50", 0ms, 50ms + STOP_BOUND},
    };
    for (const TimedCase& c : cases) {
        // The clock starts before the position is sent, so the measured time includes the pipe
        // traffic and the position's set-up as well as the search.
        const auto begin = Clock::now();
        const auto lines = search(start, c.go);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
        EXPECT_GE(took, c.at_least) << c.go;
        EXPECT_LE(took, c.at_most) << c.go;
        expect_legal_bestmove(lines, fen);
    }
}

TEST_F(QuellonUci, NodeLimitIsKept) {
    const auto lines = search("position startpos", "go nodes 20000");
    // Keeps the last count reported, which is the one for the whole search. If no line carries a
    // count it stays 0 and the first check below fails.
    std::uint64_t nodes = 0;
    for (const std::string& line : lines)
        if (const auto n = field(line, "nodes")) nodes = std::stoull(*n);
    EXPECT_GT(nodes, 0u);
    EXPECT_LE(nodes, 20000u);
    expect_legal_bestmove(lines, std::string(chess::START_FEN));
}

TEST_F(QuellonUci, InfiniteAndPonderSearchesWaitAndStopAtOnce) {
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    // Depth 60 is a finite limit, but far too deep to be finished in the half second of waiting,
    // so it too must be ended by "stop". The ponder search has a clock that must not end it.
    for (const char* go : {"go infinite", "go depth 60", "go ponder wtime 100000 btime 100000"}) {
        engine_->send(std::string("position fen ") + fen);
        engine_->send(go);
        EXPECT_FALSE(engine_->read_until("bestmove", 500ms)) << go << " answered before stop";
        // Taken before the command is written, so the latency covers the whole round trip.
        const auto sent = Clock::now();
        engine_->send("stop");
        // Waits much longer than STOP_BOUND on purpose: a slow answer is then reported as a
        // latency, not as a missing one.
        const auto lines = engine_->read_until("bestmove", ANSWER_TIMEOUT);
        const auto latency = Clock::now() - sent;
        ASSERT_TRUE(lines) << go;
        EXPECT_LE(latency, STOP_BOUND) << go;
        expect_legal_bestmove(*lines, fen);
    }
    // isready is answered while a search runs.
    engine_->send("go infinite");
    expect_ready();
    engine_->send("stop");
    EXPECT_TRUE(engine_->read_until("bestmove", ANSWER_TIMEOUT));
}

TEST_F(QuellonUci, PonderhitTurnsThePonderSearchIntoATimedOne) {
    engine_->send("setoption name Ponder value true");
    engine_->send("position startpos moves d2d4 d7d5");
    engine_->send("go ponder wtime 1000 btime 1000");
    EXPECT_FALSE(engine_->read_until("bestmove", 700ms)) << "a ponder search must wait for ponderhit";
    engine_->send("ponderhit");
    // The limit runs from "ponderhit", not from "go ponder": the 700 ms spent pondering are not
    // taken off the 1000 ms clock.
    const auto lines = engine_->read_until("bestmove", 1000ms + STOP_BOUND);
    ASSERT_TRUE(lines) << "no bestmove within the clock after ponderhit";
    expect_legal_bestmove(*lines, "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 2");
}

TEST_F(QuellonUci, OptionsAndNewGamesLeaveTheEngineWorking) {
    // Mixes valid settings with a lower-case name, a value out of range, a value that is no
    // number, an unknown option and a bare "setoption". The ready check after each one shows which
    // command stopped the engine, if any did.
    for (const char* command : {"setoption name Hash value 1", "setoption name hash value 64",
                                "setoption name Hash value -5", "setoption name Hash value lots",
                                "setoption name Clear Hash", "setoption name Move Overhead value 100",
                                "setoption name No Such Thing value 3", "setoption", "ucinewgame"}) {
        engine_->send(command);
        expect_ready();
    }
    expect_legal_bestmove(search("position startpos", "go depth 4"), std::string(chess::START_FEN));
}

TEST_F(QuellonUci, BadInputIsReportedAndAnsweredWithoutAMove) {
    const char* bad_positions[] = {
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",                                 // no kings
        "position fen this is not a position",
        "position startpos moves e2e5",
        "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e3 e7e6 e3e4",             // kings side by side
        "position fen 4k3/8/8/8/8/8/QQQQQQQQ/QQQ1K3 w - - 0 1",                      // impossible material
        "position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",                            // side not to move in check
        "position",
        "position sideways",
    };
    for (const char* position : bad_positions) {
        // The rejected position must not leave an earlier one or the starting position in force,
        // or "go" would answer with a real move. The reason has to appear as an "info string" line
        // before "bestmove".
        const auto lines = search(position, "go depth 3");
        ASSERT_FALSE(lines.empty()) << position;
        EXPECT_EQ(lines.back(), "bestmove (none)") << position;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("info string ", 0) == 0; }))
            << position;
    }
    // Unknown commands and odd lines, then a valid position works again.
    for (const char* line : {"", "   ", "xyzzy", "go perft", "go depth", "go depth many", "position fen",
                             "\t\tisready junk"}) {
        engine_->send(line);
    }
    // A single word of 100,000 characters, to show that a line of such length is taken in whole
    // and the command after it is still read as a command.
    engine_->send(std::string(100000, 'x'));
    expect_ready();
    expect_legal_bestmove(search("position startpos moves e2e4", "go depth 3"),
                          "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

TEST_F(QuellonUci, QuitEndsTheProcessEvenDuringASearch) {
    engine_->send("position startpos");
    engine_->send("go infinite");
    // Besides checking that nothing is answered yet, this gives the search time to get going, so
    // "quit" arrives while it is running.
    EXPECT_FALSE(engine_->read_until("bestmove", 200ms));
    engine_->send("quit");
    // Starts as a value other than 0, so the check below cannot pass on a code that was never
    // filled in.
    int code = -2;
    EXPECT_TRUE(engine_->wait_exit(2s, &code));
    EXPECT_EQ(code, 0);
}

TEST_F(QuellonUci, EndOfInputEndsTheProcess) {
    engine_->send("position startpos");
    engine_->send("go infinite");
    // Closing the pipe stands for a parent program that has gone away. No "quit" or "stop" comes,
    // so the engine must take the end of its input as the order to leave, or the infinite search
    // would run on.
    engine_->close_input();
    int code = -2;
    EXPECT_TRUE(engine_->wait_exit(2s, &code));
    EXPECT_EQ(code, 0);
}

// The same position with the colours exchanged and the board turned must evaluate the same for
// the side to move.
std::string mirrored(const std::string& fen) {
    // All six FEN fields are needed: placement, side to move, castling, en passant square and the
    // two counters.
    const auto f = words_of(fen);
    std::vector<std::string> ranks;
    std::stringstream placement(f[0]);
    for (std::string rank; std::getline(placement, rank, '/');) ranks.push_back(rank);
    // Only the order of the ranks changes; files stay as they are, so kings and queens keep their
    // files and castling stays meaningful.
    std::reverse(ranks.begin(), ranks.end());
    std::string board;
    for (const std::string& rank : ranks) board += (board.empty() ? "" : "/") + rank;
    // Digits, slashes and "-" pass through unchanged. That lets the same function serve the
    // placement and the castling field.
    const auto swap_case = [](std::string s) {
        for (char& c : s)
            c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
        return s;
    };
    std::string castling = swap_case(f[2]);
    std::sort(castling.begin(), castling.end());  // "KQkq" order: capitals first
    std::string ep = f[3];
    // The file letter stays and only the rank moves to the other side: f6 becomes f3.
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    // For example "8/5pk1/6p1/8/1P6/6K1/8/3b4 b - - 0 40" becomes "3B4/8/6k1/1p6/8/6P1/5PK1/8 w -
    // - 0 40".
    return swap_case(board) + (f[1] == "w" ? " b " : " w ") + castling + " " + ep + " " + f[4] + " " + f[5];
}

TEST_F(QuellonUci, EvaluationIsTheSameForBothColours) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pppnn1bp/3p2p1/3Ppp2/2P1P3/2NN4/PP2BPPP/R1BQ1RK1 w - - 0 11",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/5pk1/6p1/8/1P6/6K1/8/3b4 b - - 0 40",
        "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
        "6k1/8/8/8/3B4/8/8/2N3K1 w - - 0 1",
        "8/8/8/3k4/8/8/1P6/1K6 b - - 0 1",
    };
    for (const char* fen : fens) {
        // Makes sure the turned position is itself valid, so that a mistake in mirrored() is not
        // taken for an uneven evaluation.
        ASSERT_TRUE(chess::read_fen(mirrored(fen))) << mirrored(fen);
        // Compares the two printed lines as text. This works because the score is given for the
        // side to move, which changes together with the colours.
        EXPECT_EQ(static_evaluation(fen), static_evaluation(mirrored(fen))) << fen << " / " << mirrored(fen);
    }
}

// Endings where the extra material cannot win must not look won, or the search trades into them.
TEST_F(QuellonUci, DrawnEndingsDoNotLookWon) {
    // Bounds are inclusive, in the engine's printed units and from the side to move.
    struct EndingCase {
        const char* fen;
        int lowest;
        int highest;
        const char* what;
    };
    // The first two cases both have a bishop on a dark square (d4, c5) and a pawn heading for the
    // light a8, so only the king's distance separates draw from win. In the third, c1 and h8 are
    // both dark. In the last the bare king is to move; bounds symmetrical about 0 suit either
    // point of view.
    const EndingCase cases[] = {
        {"k7/P7/8/4K3/3B4/8/8/8 w - - 0 1", -100, 100, "rook's pawn, bishop of the wrong colour, king in the corner"},
        {"7k/P7/8/2B5/8/8/5K2/8 w - - 0 1", 500, 5000, "the same with the defending king too far away"},
        {"7k/8/6KP/8/8/8/8/2B5 w - - 0 1", 500, 5000, "the bishop covers the promotion square"},
        {"8/8/8/8/8/1NN5/8/k5K1 b - - 0 1", -150, 150, "two knights against a bare king"},
    };
    for (const EndingCase& c : cases) {
        const std::string line = static_evaluation(c.fen);
        ASSERT_FALSE(line.empty()) << c.what;
        // stoi skips the blank after the colon and stops at the first character that is not part
        // of the number, so text after the score does no harm.
        const int score = std::stoi(line.substr(line.find(':') + 1));
        EXPECT_GE(score, c.lowest) << c.what;
        EXPECT_LE(score, c.highest) << c.what;
    }
}

}  // namespace
}  // namespace kx
