// Quellon's move generation through its "go perft" command: known counts of the standard test
// positions, and the per-move split of positions reached by a move list against the rules library.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/chess/fen.h"
#include "core/chess/perft.h"
#include "core/chess/uci_move.h"
#include "support/quellon_path.h"
#include "support/uci_pipe.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

struct PerftResult {
    std::map<std::string, std::uint64_t> per_move;
    std::optional<std::uint64_t> total;
};

// Sends "position ..." and "go perft N" and reads the answer up to its total.
PerftResult run_perft(testing::UciPipe& engine, const std::string& position, int depth) {
    engine.send(position);
    engine.send("go perft " + std::to_string(depth));
    PerftResult result;
    const auto lines = engine.read_until("Nodes searched:", 120s);
    if (!lines) return result;
    for (const std::string& line : *lines) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string head = line.substr(0, colon);
        const std::uint64_t value = std::stoull(line.substr(colon + 2));
        if (head == "Nodes searched")
            result.total = value;
        else
            result.per_move[head] = value;
    }
    return result;
}

class QuellonPerft : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(testing::quellon_path())) GTEST_SKIP() << "QuellonCpp is not built";
        engine_ = std::make_unique<testing::UciPipe>(testing::quellon_path());
    }
    std::unique_ptr<testing::UciPipe> engine_;
};

struct KnownCount {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

// The standard positions: castling through and out of check, en passant with discovered checks,
// promotions with capture, and a quiet middlegame.
constexpr KnownCount KNOWN_COUNTS[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4'865'609},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4'085'603},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674'624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422'333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2'103'487},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89'890},
};

TEST_F(QuellonPerft, CountsTheStandardPositions) {
    for (const KnownCount& known : KNOWN_COUNTS) {
        const PerftResult result = run_perft(*engine_, std::string("position fen ") + known.fen, known.depth);
        ASSERT_TRUE(result.total) << known.fen;
        EXPECT_EQ(*result.total, known.nodes) << known.fen;
        std::uint64_t sum = 0;
        for (const auto& [move, count] : result.per_move) sum += count;
        EXPECT_EQ(sum, known.nodes) << "the per-move lines do not add up for " << known.fen;
    }
}

struct MoveListCase {
    const char* position;  // as sent after "position "
    const char* fen;       // the start the rules library plays the moves from
    const char* moves;
    int depth;
};

// Positions reached through "moves": en passant just made possible, castling rights lost by a rook
// capture, a promotion, and the repetition of a position (which perft must not treat as an end).
constexpr MoveListCase MOVE_LIST_CASES[] = {
    {"startpos moves e2e4 g8f6 e4e5 d7d5", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "e2e4 g8f6 e4e5 d7d5", 3},
    {"fen r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1 moves g2a8 e8g8", "r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1",
     "g2a8 e8g8", 3},
    {"fen 8/P6k/8/8/8/8/6Kp/8 w - - 0 1 moves a7a8n h2h1q", "8/P6k/8/8/8/8/6Kp/8 w - - 0 1", "a7a8n h2h1q", 4},
    {"startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 3},
};

TEST_F(QuellonPerft, PositionsReachedByMovesSplitAsTheRulesLibraryDoes) {
    for (const MoveListCase& c : MOVE_LIST_CASES) {
        chess::Board board = *chess::read_fen(c.fen).value;
        std::istringstream moves(c.moves);
        for (std::string text; moves >> text;) {
            const auto m = chess::parse_uci_move(board, text);
            ASSERT_TRUE(m) << text;
            board.make_move(*m);
        }
        std::map<std::string, std::uint64_t> expected;
        for (const auto& [m, count] : chess::perft_divide(board, c.depth)) expected[chess::to_uci(m)] = count;

        const PerftResult result = run_perft(*engine_, std::string("position ") + c.position, c.depth);
        EXPECT_EQ(result.per_move, expected) << c.position;
        ASSERT_TRUE(result.total) << c.position;
        EXPECT_EQ(*result.total, chess::perft(board, c.depth)) << c.position;
    }
}

TEST_F(QuellonPerft, APositionWithoutMovesCountsNothing) {
    const PerftResult mate = run_perft(*engine_, "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 3);
    ASSERT_TRUE(mate.total);
    EXPECT_EQ(*mate.total, 0u);
    EXPECT_TRUE(mate.per_move.empty());
}

}  // namespace
}  // namespace kx
