#include <random>

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"
#include "engines/quellon/evaluation.h"
#include "engines/quellon/move_ordering.h"

namespace kx::quellon {
namespace {

// Castling both ways, also with check by the rook, en passant that uncovers a rook, promotions, and
// a middlegame with sliders behind pieces.
const char* const BEFORE_THE_MOVE_STARTS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",
    "5k2/8/8/8/8/8/8/4K2R w K - 0 1",
    "8/8/8/R2Pp2k/8/8/8/4K3 w - e6 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "3k4/1P4P1/8/8/8/8/1p4p1/3K4 w - - 0 1",
    "r1bq1rk1/pppnn1bp/3p2p1/3Ppp2/2P1P3/2NN4/PP2BPPP/R1BQ1RK1 w - - 0 11",
};

// What the search learns of a move before making it, for every legal move of the positions of
// random games: whether it gives check, and the material and placement after it.
TEST(BeforeTheMove, CheckAndPlacementAreWhatMakingTheMoveGives) {
    std::mt19937 random(20270105);
    for (const char* fen : BEFORE_THE_MOVE_STARTS) {
        for (int game = 0; game < 20; ++game) {
            chess::Parsed<chess::Board> start = chess::read_fen(fen);
            ASSERT_TRUE(start) << start.error;
            chess::Board board = *start.value;
            for (int ply = 0; ply < 60; ++ply) {
                const chess::MoveList moves = chess::generate_legal(board);
                if (moves.empty()) break;
                const CheckTest test(board);
                const Placement placement = Placement::of(board);
                for (const chess::Move m : moves) {
                    chess::Board after = board;
                    after.make_move(m);
                    SCOPED_TRACE(chess::write_fen(board) + " " + chess::to_uci(m));
                    ASSERT_EQ(test.gives_check(m), after.in_check());
                    ASSERT_EQ(placement.after(board, m), Placement::of(after));
                }
                board.make_move(moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)]);
            }
        }
    }
}

}  // namespace
}  // namespace kx::quellon
