/*
 * Sends mouse events to a shown canvas and checks the signals, scene and picture that come back.
 * The pointer tests spy on a signal, press at a pixel and take the square from the recorded
 * arguments, where an empty optional means off the board. The animation and indicator tests run on
 * real timers, so the event loop must turn while they wait and their limits leave some slack. Each
 * fixture test starts with a new canvas, so no flip, scene or LED level carries over.
 */
#include "ui/board_canvas.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "render/piece_assets.h"

namespace kx {
namespace {

using namespace chess;
using SquareAt = std::optional<Square>;

// 852 x 852: the board from 26 to 826, squares of 100.
class CanvasFixture : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test sends events to a window
    // that never came up.
    void SetUp() override {
        canvas.resize(852, 852);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }
    // A negative index means the newest signal. The spy must hold at least one, so callers check
    // that first.
    static SquareAt square_of(const QSignalSpy& spy, qsizetype index = -1) {
        const QList<QVariant>& arguments = index < 0 ? spy.last() : spy.at(index);
        return arguments.at(0).value<SquareAt>();
    }

    BoardCanvas canvas;
};

TEST_F(CanvasFixture, LeftPressesGiveTheSquareUnderThePointer) {
    QSignalSpy pressed(&canvas, &BoardCanvas::left_pressed);
    // For (476, 476), (476 - 26) / 100 is 4.5 both ways: the fifth column and the fifth row from
    // the top, e4, or d5 when turned. Pixel 825 is the last one on the board and 826 is already
    // outside.
    const struct {
        bool flipped;
        QPoint point;
        SquareAt square;
    } cases[] = {
        {false, {30, 820}, A1},
        {false, {820, 30}, H8},
        {false, {476, 476}, E4},
        {false, {10, 10}, std::nullopt},
        {false, {840, 400}, std::nullopt},
        {true, {30, 820}, H8},
        {true, {820, 30}, A1},
        {true, {476, 476}, D5},
        {true, {825, 825}, A8},
        {true, {826, 826}, std::nullopt},
    };
    for (const auto& c : cases) {
        // `flip` toggles and returns the new state, so it is called only where a case differs from
        // the board as it stands.
        if (canvas.scene().flipped != c.flipped) {
            EXPECT_EQ(canvas.flip(), c.flipped);
        }
        QTest::mousePress(&canvas, Qt::LeftButton, {}, c.point);
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, c.point);
        ASSERT_FALSE(pressed.isEmpty());
        EXPECT_EQ(square_of(pressed), c.square) << c.point.x() << "," << c.point.y() << " flipped " << c.flipped;
    }
    // Presses off the board signal as well, so ten cases give ten signals.
    EXPECT_EQ(pressed.size(), static_cast<qsizetype>(std::size(cases)));
}

TEST_F(CanvasFixture, ATinyCanvasTakesNoSquares) {
    QSignalSpy pressed(&canvas, &BoardCanvas::left_pressed);
    // The margins of 26 on both sides use up all 52 pixels, so even the centre belongs to no
    // square.
    canvas.resize(52, 52);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {26, 26});
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(square_of(pressed), std::nullopt);
}

TEST_F(CanvasFixture, ReleaseDragAndRightPressHaveSignalsOfTheirOwn) {
    QSignalSpy pressed(&canvas, &BoardCanvas::left_pressed);
    QSignalSpy released(&canvas, &BoardCanvas::left_released);
    QSignalSpy dragged(&canvas, &BoardCanvas::left_dragged);
    QSignalSpy right(&canvas, &BoardCanvas::right_pressed);

    QTest::mousePress(&canvas, Qt::LeftButton, {}, {476, 676});  // e2
    QTest::mouseMove(&canvas, {476, 476});                       // e4, the button held
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {476, 476});
    QTest::mouseMove(&canvas, {576, 476});  // no button: not a drag
    // A click is a press and a release, so the single `left_released` counted below also shows
    // that the right button's release stays out of it.
    QTest::mouseClick(&canvas, Qt::RightButton, {}, {30, 30});

    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(square_of(pressed), E2);
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(square_of(dragged), E4);
    ASSERT_EQ(released.size(), 1);
    EXPECT_EQ(square_of(released), E4);
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(square_of(right), A8);
}

TEST_F(CanvasFixture, AnAnimationSlidesAndEndsWithARedraw) {
    PieceTheme theme;
    canvas.set_piece_theme(&theme);
    BoardScene scene;
    // The pawn already stands on its destination when the slide begins: the scene holds the
    // position after the move.
    scene.pieces[E4] = WHITE_PAWN;
    canvas.set_scene(scene);
    QSignalSpy finished(&canvas, &BoardCanvas::animation_finished);

    canvas.start_move_animation(E2, E4);
    ASSERT_TRUE(canvas.animating());
    EXPECT_EQ(canvas.scene().animation->move, (SquarePair{E2, E4}));
    EXPECT_EQ(canvas.scene().animation->progress, 0.0);
    // Taken at progress 0, with the pawn still drawn at e2, so the picture after the end has to
    // differ.
    const QImage first = canvas.picture();

    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(canvas.animating());
    // The finishing signal may arrive before the last repaint, so the test polls for it instead of
    // comparing at once.
    const int paints = canvas.paints();
    QTRY_VERIFY_WITH_TIMEOUT(canvas.paints() > paints || canvas.picture() != first, 1000);
    EXPECT_NE(canvas.picture(), first);
}

TEST_F(CanvasFixture, ANewerAnimationOrALostBoardStopsTheRunningOne) {
    QSignalSpy finished(&canvas, &BoardCanvas::animation_finished);
    canvas.start_move_animation(E2, E4);
    // Three frames let the first animation get under way before the second replaces it.
    QTest::qWait(3 * MOVE_ANIMATION_FRAME_MS);
    canvas.start_move_animation(G1, F3);
    EXPECT_EQ(canvas.scene().animation->move, (SquarePair{G1, F3}));
    ASSERT_TRUE(finished.wait(2000));
    // Ten frames are as long as a whole animation, time enough for a leftover timer of the first
    // one to show itself.
    QTest::qWait(10 * MOVE_ANIMATION_FRAME_MS);
    EXPECT_EQ(finished.size(), 1) << "the older one never finishes";

    canvas.start_move_animation(E2, E4);
    // At 40 pixels the two margins leave no board. The animation is dropped without
    // `animation_finished`, so the count stays at 1.
    canvas.resize(40, 40);
    QTRY_VERIFY_WITH_TIMEOUT(!canvas.animating(), 500);
    QTest::qWait(3 * MOVE_ANIMATION_FRAME_MS);
    EXPECT_EQ(finished.size(), 1);
}

TEST(BoardCanvas, AnimationEasesInAndOut) {
    // The values follow 3t² - 2t³ with t = frame / 10: at frame 2, 0.12 - 0.016 = 0.104.
    const double expected[] = {0, 0.028, 0.104, 0.216, 0.352, 0.5, 0.648, 0.784, 0.896, 0.972, 1};
    for (int frame = 0; frame <= MOVE_ANIMATION_FRAMES; ++frame)
        EXPECT_NEAR(animation_progress(frame), expected[frame], 1e-9) << frame;
    // A frame past the last one stays at 1, so a late tick cannot push the piece beyond its
    // square.
    EXPECT_EQ(animation_progress(12), 1.0);
}

TEST_F(CanvasFixture, TheMoveIndicatorLightsForThreeSeconds) {
    BoardScene scene;
    scene.last_move = SquarePair{E2, E4};
    canvas.set_scene(scene);
    EXPECT_FALSE(canvas.move_indicator_visible());
    canvas.show_move_indicator();
    EXPECT_TRUE(canvas.scene().indicator_visible);
    QTest::qWait(1000);
    canvas.show_move_indicator();  // a new move starts the time again
    // This ends about 3.5 s after the first call and 2.5 s after the second. The first period
    // would have run out at 3 s, so a lit indicator proves the restart.
    QTest::qWait(2500);
    EXPECT_TRUE(canvas.move_indicator_visible());
    // Counted while the indicator is still lit, so the later rise shows that going out also
    // repaints the canvas.
    const int paints = canvas.paints();
    QTRY_VERIFY_WITH_TIMEOUT(!canvas.move_indicator_visible(), 1500);
    QTRY_VERIFY_WITH_TIMEOUT(canvas.paints() > paints, 500);

    // Changing the mode lights the indicator until the next move; a new game puts it out.
    canvas.set_move_indicator_mode(IndicatorMode::led);
    EXPECT_TRUE(canvas.move_indicator_visible());
    canvas.hide_move_indicator();
    EXPECT_FALSE(canvas.move_indicator_visible());
    scene.last_move.reset();
    canvas.set_scene(scene);
    canvas.set_move_indicator_mode(IndicatorMode::square);
    EXPECT_FALSE(canvas.move_indicator_visible()) << "no last move, nothing to light";
    EXPECT_EQ(canvas.scene().indicator_mode, IndicatorMode::square);
}

// Names match by exact case, and a refused name leaves the level as it was.
TEST_F(CanvasFixture, LedLevelsAreTakenOnlyByName) {
    EXPECT_TRUE(canvas.set_led_level("DIM"));
    EXPECT_EQ(canvas.scene().led_level.name, "DIM");
    EXPECT_FALSE(canvas.set_led_level("dim"));
    EXPECT_FALSE(canvas.set_led_level("MEDIUM"));
    EXPECT_EQ(canvas.scene().led_level.name, "DIM");
    EXPECT_TRUE(canvas.set_led_level("BRIGHT"));
    EXPECT_EQ(canvas.scene().led_level.scale, 1.0);
}

}  // namespace
}  // namespace kx
