// Quellon as the program drives it: through the EngineAdapter, with each kind of search the play
// loop uses, MOVE NOW, a game history, and a position without a move.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "core/base/app_paths.h"
#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "core/engine/engine_adapter.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

// Worked out at the first call and kept, so the returned reference stays valid for the whole run.
const std::filesystem::path& quellon() {
    static const std::filesystem::path path = delivered_engine_paths(KX_SOURCE_ROOT, false).quellon;
    return path;
}

// The order of the checks matters: the board and the move are dereferenced only once both are
// known to be there. A missing move counts as not legal.
bool legal_in(const std::string& fen, const std::optional<std::string>& move) {
    const auto board = chess::read_fen(fen);
    return board && move && chess::parse_uci_move(*board.value, *move).has_value();
}

class QuellonAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(quellon())) GTEST_SKIP() << "QuellonCpp is not built";
        adapter_ = EngineAdapter::create(quellon());
    }
    // Runs after a skipped SetUp too, when there is no adapter to close.
    void TearDown() override {
        if (adapter_) adapter_->close();
    }
    std::shared_ptr<EngineAdapter> adapter_;
};

TEST_F(QuellonAdapter, HandshakeAndOptions) {
    EXPECT_EQ(adapter_->engine_name(), "Quellon");
    EXPECT_TRUE(adapter_->honours_stop());
    EXPECT_TRUE(adapter_->set_option("Hash", OptionValue(32LL)).success);
    // In UCI an option that is a button takes no value, hence the call without one.
    EXPECT_TRUE(adapter_->set_option("Clear Hash").success);
}

TEST_F(QuellonAdapter, EveryKindOfSearchGivesALegalMoveAndItsInformation) {
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    SearchLimits by_depth;
    by_depth.depth = 6;
    SearchLimits by_time;
    by_time.movetime_ms = 300;
    SearchLimits by_clock;
    by_clock.clock = SearchClock{60000, 60000, 1000, 1000, std::nullopt};
    for (const SearchLimits& limits : {by_depth, by_time, by_clock}) {
        const auto move = adapter_->best_move_from_fen({fen, limits, std::nullopt, {}});
        EXPECT_TRUE(legal_in(fen, move)) << move.value_or("nothing");
        const SearchInfo status = adapter_->get_status();
        ASSERT_TRUE(status.pv);
        // Four characters hold the from and to squares, so a promotion letter is left out of the
        // comparison: "e7e8q" counts as "e7e8".
        EXPECT_EQ(status.pv->substr(0, 4), move->substr(0, 4));
        EXPECT_TRUE(status.score);
        EXPECT_FALSE(adapter_->is_book_move());
    }
    // One search row per depth of the depth search.
    EXPECT_TRUE(legal_in(fen, adapter_->best_move_from_fen({fen, by_depth, std::nullopt, {}})));
    // The loop ended with the clock search, so the depth search was run again to make these rows
    // its own. The last row must then have the depth asked for, 6.
    const auto rows = adapter_->get_search_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().depth, 6);
}

TEST_F(QuellonAdapter, MoveNowEndsADeepSearchAtOnce) {
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    SearchLimits deep;
    deep.depth = 60;
    // best_move_from_fen blocks until the search ends, so it needs its own thread for stop_search
    // to be called meanwhile. The future from std::async waits for that thread when destroyed, so
    // the captured locals outlive the search even if an ASSERT leaves early.
    auto search = std::async(std::launch::async, [&] { return adapter_->best_move_from_fen({fen, deep, {}, {}}); });
    // Lets the search get under way, so that the stop meets a running one.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(adapter_->stop_search());
    ASSERT_EQ(search.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(legal_in(fen, search.get()));
    // No restart means that the engine obeyed the stop and was not replaced to end the search.
    EXPECT_EQ(adapter_->restarts(), 0);
}

TEST_F(QuellonAdapter, GameHistoryAndPositionsWithoutMoves) {
    SearchLimits limits;
    limits.depth = 4;
    // These four moves from the start lead exactly to the position in fen: two knight moves since
    // the last pawn move give its 2, and White's third move is next.
    const GameHistory history{std::string(chess::START_FEN), {"e2e4", "e7e5", "g1f3", "b8c6"}};
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    EXPECT_TRUE(legal_in(fen, adapter_->best_move_from_fen({fen, limits, history, {}})));

    adapter_->new_game();
    // Black is mated: the queen on g7 gives check, covers g8 and h7, and is protected by the king
    // on g6. The adapter must hand on the engine's "(none)" as text, not as an empty optional.
    const auto mated = adapter_->best_move_from_fen({"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", limits, {}, {}});
    EXPECT_EQ(mated, "(none)");
}

}  // namespace
}  // namespace kx
