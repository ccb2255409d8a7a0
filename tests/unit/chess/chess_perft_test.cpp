/*
 * Proves the move generator by counting: perft walks the tree of legal moves to a fixed depth, and
 * the number of leaves must match a known figure for each position. One table of positions feeds
 * two tests, the node counts and a comparison of the capture-and-promotion generator with the
 * filtered legal list. Both walk the tree by making and unmaking moves on a single board, so the
 * count test also checks that the board comes back unchanged. A last test covers the split of a
 * count by root move.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/perft.h"

namespace kx::chess {
namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t nodes;
    bool deep;  // runs only with KX_DEEP_PERFT set: too slow for a sanitizer build
};

// Published node counts of the standard positions and of positions built to trip up generators.
const PerftCase PERFT_CASES[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609, false},
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324, true},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603, false},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690, true},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624, false},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083, true},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333, false},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292, true},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333, false},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487, false},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194, true},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594, false},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5, 164075551, true},
    {"illegal en passant 1", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888, false},
    {"illegal en passant 2", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133, false},
    {"en passant gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467, false},
    {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072, false},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711, false},
    {"castling rights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206, false},
    {"castling prevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476, false},
    {"promote out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001, false},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658, false},
    {"promote to give check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342, false},
    {"under-promote to give check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683, false},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217, false},
    {"stalemate and checkmate 1", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584, false},
    {"stalemate and checkmate 2", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527, false},
};

TEST(Perft, PublishedNodeCounts) {
    // The variable only has to exist: an empty value or 0 turns the deep cases on as well.
    const bool deep = std::getenv("KX_DEEP_PERFT") != nullptr;
    for (const auto& c : PERFT_CASES) {
        if (c.deep && !deep) continue;
        // Names repeat in the table, once per depth, so the depth is needed to tell which entry
        // failed.
        SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(c.depth));
        Parsed<Board> board = read_fen(c.fen);
        ASSERT_TRUE(board) << board.error;
        // Taken before the walk, so that a move not fully unmade shows up even when the node count
        // happens to be right.
        const std::string before = write_fen(*board.value);
        EXPECT_EQ(perft(*board.value, c.depth), c.nodes);
        EXPECT_EQ(write_fen(*board.value), before) << "make/unmake left the board changed";
        EXPECT_TRUE(board.value->move_stack().empty());
    }
}

// Every node of the tree below `board`: the capture-and-promotion list is the legal list without
// its quiet moves, in the same order.
void expect_captures_and_promotions_in_tree(Board& board, int depth) {
    const MoveList legal = generate_legal(board);
    std::vector<Move> expected;
    // En passant is tested by kind because its target square is empty, so looking for a piece
    // there would miss the capture. Castling takes nothing, so its target square is not consulted.
    for (const Move m : legal)
        if (m.kind() == MoveKind::PROMOTION || m.kind() == MoveKind::EN_PASSANT ||
            (m.kind() != MoveKind::CASTLING && board.piece_on(m.to()) != NO_PIECE))
            expected.push_back(m);
    const MoveList tactical = generate_captures_and_promotions(board);
    ASSERT_EQ(std::vector<Move>(tactical.begin(), tactical.end()), expected) << write_fen(board);
    // Comes after the comparison, so the positions at the last depth are checked too. Called with
    // depth 2, the starting position gives 1 + 20 + 400 = 421 checked nodes.
    if (depth == 0) return;
    for (const Move m : legal) {
        board.make_move(m);
        expect_captures_and_promotions_in_tree(board, depth - 1);
        board.unmake_move();
        // A fatal assertion leaves only the call it stands in, so each level has to stop by
        // itself. The move is unmade first, which keeps the board in step with the callers.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(Perft, CapturesAndPromotionsAreTheLegalMovesThatCaptureOrPromote) {
    for (const auto& c : PERFT_CASES) {
        // Each deep entry repeats a position that the table also holds at a smaller depth, so
        // skipping it loses no position.
        if (c.deep) continue;
        SCOPED_TRACE(c.name);
        Parsed<Board> board = read_fen(c.fen);
        ASSERT_TRUE(board) << board.error;
        expect_captures_and_promotions_in_tree(*board.value, 2);
    }
}

TEST(Perft, DivideAddsUpAndDepthZeroIsOneNode) {
    Board board;
    EXPECT_EQ(perft(board, 0), 1u);
    std::uint64_t total = 0;
    // The split has one entry for each of the 20 first moves, and their subtree counts must add up
    // to the full count for depth 3.
    const auto split = perft_divide(board, 3);
    EXPECT_EQ(split.size(), 20u);
    for (const auto& [move, nodes] : split) total += nodes;
    EXPECT_EQ(total, 8902u);
}

}  // namespace
}  // namespace kx::chess
