#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "engines/quellon/evaluation.h"

namespace kx::quellon {
namespace {

// Openings, a middlegame with passed pawns and a pawn ending: positions whose pawns change often.
const char* const PAWN_CACHE_STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
    "8/2p2k2/1p1p4/pP1P1p2/P4P2/4K3/8/8 w - - 0 40",
    "4k3/1P4p1/8/3p3P/2p5/8/5PK1/8 w - - 0 50",
};

// Every position of random games evaluates as without the cache, also when a cache of two entries
// has its placements replace each other all the time.
TEST(PawnCache, GivesTheEvaluationWithoutIt) {
    std::mt19937 random(20261218);
    for (const std::size_t entries : {std::size_t(2), std::size_t(1) << 14}) {
        PawnCache cache(entries);
        for (const char* fen : PAWN_CACHE_STARTS) {
            for (int game = 0; game < 20; ++game) {
                chess::Parsed<chess::Board> start = chess::read_fen(fen);
                ASSERT_TRUE(start) << start.error;
                chess::Board board = *start.value;
                for (int ply = 0; ply < 80; ++ply) {
                    ASSERT_EQ(evaluate(board, cache, Placement::of(board)), evaluate(board)) << chess::write_fen(board);
                    const chess::MoveList moves = chess::generate_legal(board);
                    if (moves.empty()) break;
                    board.make_move(moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)]);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kx::quellon
