#include "core/shell/splash_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/chess/san.h"
#include "core/shell/splash_games.h"

namespace kx {
namespace {

using namespace chess;

TEST(SplashGames, EveryMoveOfTheThreeGamesIsLegalAndEachEndsInMate) {
    for (const SplashMoves& game : splash_games()) {
        Board board;
        for (std::string_view san : game) {
            const Move move = find_san_move(board, san);
            ASSERT_FALSE(move.is_none()) << san;
            board.make_move(move);
        }
        EXPECT_TRUE(board.in_check());
        EXPECT_EQ(game.back().back(), '#');
    }
}

TEST(SplashTimeline, EasingStartsAndEndsAtRestAndIsHalfwayAtMidSlide) {
    EXPECT_DOUBLE_EQ(slide_progress(0), 0.0);
    EXPECT_NEAR(slide_progress(FRAMES_PER_MOVE), 1.0, 1e-12);
    EXPECT_NEAR(slide_progress(1), 0.5 - 0.5 * std::cos(std::numbers::pi / 5), 1e-12);
    EXPECT_NEAR(slide_progress(1) + slide_progress(4), 1.0, 1e-12);  // symmetric about the middle
    EXPECT_DOUBLE_EQ(slide_lift(0.0), 0.0);
    EXPECT_NEAR(slide_lift(0.5), SPLASH_LIFT, 1e-12);
    EXPECT_NEAR(slide_lift(1.0), 0.0, 1e-12);
    // 64-pixel squares: lifted 7.68 pixels at the top of the arc.
    EXPECT_NEAR(slide_lift(0.5) * 64, 7.68, 1e-9);
}

// Frames until the timeline starts its next game, counting the advance that starts it.
int frames_until_next_game(SplashTimeline& timeline) {
    const int game = timeline.game_index();
    int frames = 0;
    do {
        timeline.advance();
        ++frames;
    } while (timeline.game_index() == game && frames < 100000);
    return frames;
}

TEST(SplashTimeline, EachGameTakesItsFramesAndTheListCycles) {
    SplashTimeline timeline;
    const int expected[] = {frames_for_game(33), frames_for_game(45), frames_for_game(47)};
    EXPECT_EQ(expected[0], 5 * 33 + 2 * 32 + 30);
    for (int round = 0; round < 2; ++round) {
        for (int game = 0; game < 3; ++game) {
            EXPECT_EQ(timeline.game_index(), game);
            EXPECT_EQ(timeline.ply(), 0);
            EXPECT_EQ(timeline.board(), Board());
            EXPECT_EQ(frames_until_next_game(timeline), expected[game]) << "game " << game;
        }
    }
}

TEST(SplashTimeline, TheOperaGameHoldsItsMateForThirtyFramesThenTheImmortalBegins) {
    SplashTimeline timeline;
    while (timeline.phase() != SplashPhase::hold) timeline.advance();
    EXPECT_EQ(timeline.ply(), 33);
    EXPECT_TRUE(timeline.move().is_none());
    EXPECT_TRUE(timeline.sliding_pieces().empty());
    for (int frame = 1; frame < HOLD_FRAMES_AT_END; ++frame) {
        timeline.advance();
        ASSERT_EQ(timeline.phase(), SplashPhase::hold);
        ASSERT_EQ(timeline.game_index(), 0);
    }
    timeline.advance();
    EXPECT_EQ(timeline.game_index(), 1);
    EXPECT_EQ(timeline.phase(), SplashPhase::move);
    EXPECT_EQ(timeline.board(), Board());
    EXPECT_EQ(timeline.move(), find_san_move(Board(), "e4"));
}

TEST(SplashTimeline, QueenSideCastlingSlidesTheRookFromA1ToD1WithTheKing) {
    SplashTimeline timeline;
    while (timeline.ply() < 22) timeline.advance();  // O-O-O is White's twelfth move
    while (timeline.phase() != SplashPhase::move) timeline.advance();
    const auto sliding = timeline.sliding_pieces();
    ASSERT_EQ(sliding.size(), 2u);
    EXPECT_EQ(sliding[0].piece, WHITE_KING);
    EXPECT_EQ(sliding[0].from, E1);
    EXPECT_EQ(sliding[0].to, C1);
    EXPECT_EQ(sliding[1].piece, WHITE_ROOK);
    EXPECT_EQ(sliding[1].from, A1);
    EXPECT_EQ(sliding[1].to, D1);
    for (int frame = 1; frame < FRAMES_PER_MOVE; ++frame) {
        timeline.advance();
        EXPECT_EQ(timeline.sliding_pieces().size(), 2u);
        EXPECT_NEAR(timeline.progress(), slide_progress(frame), 1e-12);
    }
    timeline.advance();
    EXPECT_EQ(timeline.board().piece_on(D1), WHITE_ROOK);
    EXPECT_EQ(timeline.board().piece_on(C1), WHITE_KING);
    EXPECT_EQ(timeline.phase(), SplashPhase::pause);
}

TEST(SplashTimeline, AMoveThePositionDoesNotAllowEndsTheGameInItsHold) {
    SplashTimeline timeline(std::vector<std::string>{"e4", "e5", "Ke3", "Nf6"});
    int frames = 0;
    while (timeline.phase() != SplashPhase::hold) {
        timeline.advance();
        ++frames;
    }
    EXPECT_EQ(timeline.ply(), 2);
    EXPECT_EQ(frames, 5 * 2 + 2);
    // One given list: after the hold it starts again from the beginning.
    for (int frame = 1; frame < HOLD_FRAMES_AT_END; ++frame) timeline.advance();
    EXPECT_EQ(timeline.phase(), SplashPhase::hold);
    timeline.advance();
    EXPECT_EQ(timeline.game_index(), 0);
    EXPECT_EQ(timeline.phase(), SplashPhase::move);
    EXPECT_EQ(timeline.ply(), 0);
    EXPECT_EQ(timeline.board(), Board());

    SplashTimeline unreadable(std::vector<std::string>{"Qh5xx"});
    EXPECT_TRUE(unreadable.move().is_none());
    unreadable.advance();
    EXPECT_EQ(unreadable.phase(), SplashPhase::hold);
}

}  // namespace
}  // namespace kx
