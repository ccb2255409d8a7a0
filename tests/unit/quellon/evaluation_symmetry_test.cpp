#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "engines/quellon/evaluation.h"
#include "engines/quellon/evaluation_parameters.h"
#include "tools/quellon_tuner/weight_terms.h"

namespace kx::quellon {
namespace {

// The same position with the colours exchanged and the board turned over: ranks in reverse, each
// piece's letter in the other case, the other side to move.
std::string colour_flipped(const std::string& fen) {
    std::istringstream fields(fen);
    std::string placement, side, castling, en_passant, halfmove, fullmove;
    fields >> placement >> side >> castling >> en_passant >> halfmove >> fullmove;
    std::string flipped;
    std::istringstream ranks(placement);
    for (std::string rank; std::getline(ranks, rank, '/');) flipped = rank + (flipped.empty() ? "" : "/") + flipped;
    const auto swap_case = [](std::string text) {
        for (char& ch : text)
            ch = std::isupper(static_cast<unsigned char>(ch)) ? char(std::tolower(ch)) : char(std::toupper(ch));
        return text;
    };
    std::string rights = swap_case(castling);
    std::sort(rights.begin(), rights.end());  // "KQkq" order: capitals sort first
    if (en_passant != "-") en_passant[1] = en_passant[1] == '3' ? '6' : '3';
    return swap_case(flipped) + (side == "w" ? " b " : " w ") + rights + " " + en_passant + " " + halfmove + " " +
           fullmove;
}

// Every weight non-zero and distinct, so that a term read for the wrong side or square shows.
EvaluationWeights all_terms_weighed() {
    EvaluationWeights weights = EVALUATION_PARAMETERS;
    int n = 0;
    for (const tuner::WeightTerm& term : tuner::weight_terms(weights))
        for (int i = 0; i < term.count; ++i)
            if (term.values[i] == 0) term.values[i] = 3 + (n++ * 7) % 23;
    return weights;
}

const char* const SYMMETRY_STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
    "r2q1rk1/pb3ppp/1pnbpn2/2ppN3/3P1P2/2PBP1B1/PP1N2PP/R2QK2R b KQ - 0 10",
    "8/2p2k2/1p1p4/pP1P1p2/P4P2/4K3/8/8 w - - 0 40",
    "4k3/1P4p1/8/3p3P/2p5/8/5PK1/8 w - - 0 50",
};

// A position and its colour-flipped twin are worth the same to the side to move, in every position
// of random games from openings, middlegames and endings.
TEST(Evaluation, IsTheSameForBothColours) {
    const EvaluationWeights weights = all_terms_weighed();
    std::mt19937 random(20270104);
    for (const char* fen : SYMMETRY_STARTS) {
        for (int game = 0; game < 10; ++game) {
            chess::Board board = *chess::read_fen(fen).value;
            for (int ply = 0; ply < 100; ++ply) {
                const std::string text = chess::write_fen(board);
                const chess::Parsed<chess::Board> flipped = chess::read_fen(colour_flipped(text));
                ASSERT_TRUE(flipped) << flipped.error;
                ASSERT_EQ(evaluate(board, weights), evaluate(*flipped.value, weights)) << text;
                const chess::MoveList moves = chess::generate_legal(board);
                if (moves.empty()) break;
                board.make_move(moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)]);
            }
        }
    }
}

}  // namespace
}  // namespace kx::quellon
