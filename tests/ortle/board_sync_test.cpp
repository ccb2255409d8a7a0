// The comparison of the board with the expected position, without a board: the history that
// takebacks are measured against, and what each placement is reported as.

#include "board_sync.h"

#include <gtest/gtest.h>

#include "core/chess/board.h"
#include "core/chess/fen.h"
#include "core/chess/uci_move.h"

namespace ortle {
namespace {

// Positions are made by playing moves from the start. They go to BoardSync as the expected FEN or,
// through placement_after(), as what stands on the board. The setters return an empty string when
// they accept a position and a message when they refuse it; evaluate() returns an event, or
// nothing when there is nothing new to say. BoardSync remembers earlier positions and its last
// report, so the order of calls decides each result.
std::string fen_after(const std::vector<std::string>& moves) {
    kx::chess::Board board;
    for (const auto& text : moves) board.make_move(*kx::chess::parse_uci_move(board, text));
    return kx::chess::write_fen(board);
}

dgt::Placement placement_after(const std::vector<std::string>& moves) {
    return placement_of(*kx::chess::read_fen(fen_after(moves)).value);
}

TEST(OrtleBoardSync, NothingToSayUntilTheBoardChangesOrThePositionIsSetAgain) {
    BoardSync sync;
    EXPECT_FALSE(sync.evaluate(placement_after({}))) << "no expected position yet";
    ASSERT_EQ(sync.set_expected(fen_after({}), false), "");
    EXPECT_FALSE(sync.evaluate(placement_after({}))) << "in sync from the start";
    const auto move = sync.evaluate(placement_after({"g1f3"}));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->get("move"), "g1f3");
    EXPECT_FALSE(sync.evaluate(placement_after({"g1f3"}))) << "the same placement is not reported twice";
}

TEST(OrtleBoardSync, TakebacksCountThePliesTheConsoleSet) {
    BoardSync sync;
    const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3", "b8c6"};
    for (std::size_t plies = 0; plies <= game.size(); ++plies) {
        ASSERT_EQ(sync.set_expected(fen_after({game.begin(), game.begin() + long(plies)}), false), "");
    }
    // Five positions were set, but the current one is not counted, which leaves the four before
    // it.
    EXPECT_EQ(sync.history_size(), 4u);
    const auto takeback = sync.evaluate(placement_after({"e2e4", "e7e5"}));
    ASSERT_TRUE(takeback);
    EXPECT_EQ(takeback->get("state"), "TAKEBACK_SEQUENCE");
    EXPECT_EQ(takeback->get("plies"), 2);

    // A position that is not one move on (a new game, a loaded file) starts the history afresh.
    ASSERT_EQ(sync.set_expected("4k3/8/8/8/8/8/8/4K2R w K - 0 1", false), "");
    EXPECT_EQ(sync.history_size(), 0u);
    // A takeback made on the screen keeps the older positions.
    BoardSync other;
    for (std::size_t plies = 0; plies <= game.size(); ++plies) {
        ASSERT_EQ(other.set_expected(fen_after({game.begin(), game.begin() + long(plies)}), false), "");
    }
    // Going back one ply makes the position after three plies the current one, with those after 0,
    // 1 and 2 plies still behind it.
    ASSERT_EQ(other.set_expected(fen_after({"e2e4", "e7e5", "g1f3"}), false), "");
    EXPECT_EQ(other.history_size(), 3u);
}

TEST(OrtleBoardSync, SetupModeAndPendingMoves) {
    BoardSync sync;
    ASSERT_EQ(sync.set_expected(fen_after({}), true), "");
    const auto setup = sync.evaluate(placement_after({"e2e4"}));
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->type, EventType::SYNC_STATE) << "no move is reported in setup";
    EXPECT_EQ(setup->get("squares"), nlohmann::json({"e2", "e4"}));
    // Being in sync is reported here because a mismatch went before; in the first test the same
    // placement gave no event.
    const auto synced = sync.evaluate(placement_after({}));
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->get("state"), "SYNCED");

    ASSERT_EQ(sync.set_expected_with_pending(fen_after({"e2e4"}), "e7e5"), "");
    EXPECT_FALSE(sync.evaluate(placement_after({"e2e4"}))) << "waiting for the hand";
    // The event is dereferenced at once, so a missing report would not show up as an ordinary
    // failed check.
    EXPECT_EQ(sync.evaluate(placement_after({"e2e4", "e7e5"}))->type, EventType::PENDING_MOVE_DONE);
    EXPECT_NE(sync.set_expected_with_pending(fen_after({}), "e2e5"), "") << "an illegal pending move is refused";
    EXPECT_NE(sync.set_expected("not a position", false), "");
}

}  // namespace
}  // namespace ortle
