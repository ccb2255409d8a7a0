#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/game_end.h"

namespace kx::chess {
namespace {

struct OutcomeCase {
    const char* fen;
    std::optional<Termination> ends;  // without claims
    std::optional<Termination> claimed;
    const char* result;  // of the claimed outcome, "" when none
};

TEST(GameEnd, OutcomeOfFinalPositions) {
    const OutcomeCase cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", Termination::CHECKMATE,
         Termination::CHECKMATE, "0-1"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", Termination::STALEMATE, Termination::STALEMATE, "1/2-1/2"},
        {"8/8/4k3/8/8/8/8/4K3 w - - 0 1", Termination::INSUFFICIENT_MATERIAL, Termination::INSUFFICIENT_MATERIAL,
         "1/2-1/2"},
        {"8/8/4k3/8/8/8/8/4KN2 w - - 0 1", Termination::INSUFFICIENT_MATERIAL, Termination::INSUFFICIENT_MATERIAL,
         "1/2-1/2"},
        {"8/3b4/4k3/8/8/8/4B3/4K3 w - - 0 1", Termination::INSUFFICIENT_MATERIAL, Termination::INSUFFICIENT_MATERIAL,
         "1/2-1/2"},
        // Bishops on both colours, or a knight against a bishop, can still mate.
        {"8/2b5/4k3/8/8/8/4B3/4K3 w - - 0 1", std::nullopt, std::nullopt, ""},
        {"8/2b5/4k3/8/8/8/8/4KN2 w - - 0 1", std::nullopt, std::nullopt, ""},
        {"8/8/4k3/8/8/8/4P3/4K3 w - - 0 1", std::nullopt, std::nullopt, ""},
        {"8/8/4k3/8/8/8/4R3/4K3 w - - 149 90", std::nullopt, Termination::FIFTY_MOVES, "1/2-1/2"},
        {"8/8/4k3/8/8/8/4R3/4K3 w - - 150 90", Termination::SEVENTYFIVE_MOVES, Termination::SEVENTYFIVE_MOVES,
         "1/2-1/2"},
        {"8/8/4k3/8/8/8/4R3/4K3 w - - 99 90", std::nullopt, std::nullopt, ""},
        // A mate given on the 150th half-move counts as mate.
        {"4k3/4Q3/4K3/8/8/8/8/8 b - - 150 90", Termination::CHECKMATE, Termination::CHECKMATE, "1-0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const Parsed<Board> board = read_fen(c.fen);
        ASSERT_TRUE(board) << board.error;
        const auto plain = outcome(*board.value);
        const auto claimed = outcome(*board.value, true);
        EXPECT_EQ(plain ? std::optional(plain->termination) : std::nullopt, c.ends);
        EXPECT_EQ(claimed ? std::optional(claimed->termination) : std::nullopt, c.claimed);
        EXPECT_EQ(claimed ? claimed->result() : "", c.result);
    }
}

struct MaterialCase {
    const char* fen;
    bool white_cannot_mate;
    bool black_cannot_mate;
};

TEST(GameEnd, MatingMaterialOfEachSide) {
    const MaterialCase cases[] = {
        {"8/8/4k3/8/8/8/8/4K3 w - - 0 1", true, true},
        // A knight mates only with the other side's pieces blocking its king; queens never need to.
        {"8/8/4k3/8/3n4/8/8/Q3K3 w - - 0 1", false, true},
        {"8/8/4k3/8/3n4/8/8/R3K3 w - - 0 1", false, false},
        {"8/8/4k3/8/3nn3/8/8/4K3 w - - 0 1", true, false},
        // Any pawn on the board may become a blocker for a lone bishop.
        {"8/8/4k3/8/3b4/8/7P/4K3 w - - 0 1", false, false},
        {"8/8/4k3/8/3b4/8/8/4KB2 w - - 0 1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board board = *read_fen(c.fen).value;
        EXPECT_EQ(has_insufficient_material(board, WHITE), c.white_cannot_mate);
        EXPECT_EQ(has_insufficient_material(board, BLACK), c.black_cannot_mate);
        EXPECT_EQ(is_insufficient_material(board), c.white_cannot_mate && c.black_cannot_mate);
    }
}

TEST(GameEnd, RepetitionsThreeAreClaimableFiveEnd) {
    Board board;
    const Move shuffle[] = {Move::normal(G1, F3), Move::normal(G8, F6), Move::normal(F3, G1), Move::normal(F6, G8)};
    for (int round = 1; round <= 4; ++round) {
        for (const Move m : shuffle) board.make_move(m);
        const int occurrences = round + 1;
        SCOPED_TRACE(occurrences);
        EXPECT_EQ(can_claim_threefold_repetition(board), occurrences >= 3);
        EXPECT_EQ(is_fivefold_repetition(board), occurrences >= 5);
        const auto plain = outcome(board);
        EXPECT_EQ(plain.has_value(), occurrences >= 5);
        const auto claimed = outcome(board, true);
        EXPECT_EQ(claimed.has_value(), occurrences >= 3);
    }
}

}  // namespace
}  // namespace kx::chess
