#include "support/wait_until.h"
#include "ui/splash/splash_card.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include "core/shell/power_cards.h"
#include "render/palette.h"
#include "render/splash_board.h"
#include "ui/splash/closing_card.h"

namespace kx {
namespace {

struct ShownSplash {
    ShownSplash() : card(nullptr, kx::palette(), nullptr), spy(&card, &SplashCard::dismissed) {
        card.resize(1000, 640);
        card.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&card));
    }
    SplashCard card;
    QSignalSpy spy;
};

TEST(SplashCard, AKeyEndsItAtOnceBeforeAnyCheckLineAndTheBoardStops) {
    ShownSplash shown;
    EXPECT_EQ(shown.card.lines_shown(), 0);
    QTest::keyClick(&shown.card, Qt::Key_Shift);
    // Within the same frame: no event loop turn between the key and the end.
    EXPECT_EQ(shown.spy.count(), 1);
    EXPECT_TRUE(shown.card.ended());
    EXPECT_EQ(shown.card.lines_shown(), 0);
    const int ply = shown.card.game().timeline().ply();
    const int frame = shown.card.game().timeline().frame();
    QTest::qWait(200);
    EXPECT_FALSE(shown.card.animating());
    EXPECT_EQ(shown.card.game().timeline().ply(), ply);
    EXPECT_EQ(shown.card.game().timeline().frame(), frame);
    QTest::keyClick(&shown.card, Qt::Key_A);
    EXPECT_EQ(shown.spy.count(), 1);  // only once
}

TEST(SplashCard, AFirstButtonClickEndsItAnyOtherButtonDoesNot) {
    ShownSplash shown;
    QTest::mouseClick(&shown.card, Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_EQ(shown.spy.count(), 0);
    QTest::mouseClick(&shown.card, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(shown.spy.count(), 1);
}

TEST(SplashCard, TheCheckLinesComeOneByOneWhileTheBoardPlaysAndTheMaximumTimeEndsIt) {
    SplashCard card(nullptr, kx::palette(), nullptr, 1500);
    QSignalSpy spy(&card, &SplashCard::dismissed);
    card.resize(1000, 640);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_TRUE(testing::wait_until([&] { return card.lines_shown() == 1; }, 1000)) << card.lines_shown();
    EXPECT_TRUE(testing::wait_until([&] { return card.lines_shown() == 4; }, 2000)) << card.lines_shown();
    EXPECT_TRUE(card.animating());
    EXPECT_GT(card.game().timeline().ply() * FRAMES_PER_MOVE + card.game().timeline().frame(), 0);
    EXPECT_TRUE(testing::wait_until([&] { return spy.count() == 1; }, 3000)) << spy.count();
    EXPECT_TRUE(card.ended());
}

TEST(ClosingCard, ItsLinesComeEveryQuarterSecondAndItFinishesAfterTwoSecondsOrAtAKey) {
    {
        ClosingCard card(nullptr, kx::palette());
        QSignalSpy spy(&card, &ClosingCard::finished);
        card.resize(1000, 640);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        EXPECT_TRUE(testing::wait_until([&] { return card.lines_shown() == 3; }, 1500)) << card.lines_shown();
        EXPECT_EQ(spy.count(), 0);
        EXPECT_TRUE(testing::wait_until([&] { return spy.count() == 1; }, 3000)) << spy.count();
    }
    ClosingCard card(nullptr, kx::palette());
    QSignalSpy spy(&card, &ClosingCard::finished);
    card.show();
    QTest::keyClick(&card, Qt::Key_Space);
    EXPECT_EQ(spy.count(), 1);
}

TEST(SplashGame, TheFrameIsAtLeast800By420AndTheBoardLeansOverTheCardAtItsOpacity) {
    SplashGame game(nullptr);
    const QColor bezel("#4A2E1D");
    const QImage small = game.render(800, 420, bezel);
    ASSERT_EQ(small.size(), QSize(800, 420));
    // Left of the board's top-left corner (400, 71) the card is untouched.
    EXPECT_EQ(small.pixelColor(100, 100), bezel);
    EXPECT_EQ(small.pixelColor(399, 60), bezel);
    // Inside the board: the frame or a square, blended 72 % over the card, lit from the upper left.
    const QColor inside = small.pixelColor(600, 250);
    EXPECT_NE(inside, bezel);
    const QImage wide = game.render(1400, 700, bezel);
    EXPECT_EQ(wide.size(), QSize(1400, 700));

    // A flat square's colour, blended as the frame blends it: light #DECDAC with no sheen at the far
    // corner would be 0.72 x it over the card; the sheen only brightens.
    const QImage flat = game.compose();
    EXPECT_EQ(flat.size(), QSize(SPLASH_FLAT_SIDE, SPLASH_FLAT_SIDE));
    EXPECT_EQ(flat.pixelColor(2, 2), QColor(SPLASH_DEFAULT_FRAME));
    EXPECT_EQ(flat.pixelColor(SPLASH_BORDER + 2, SPLASH_BORDER + 2).name(), QColor(SPLASH_DEFAULT_LIGHT).name())
        << "a8 is light";
    EXPECT_EQ(flat.pixelColor(SPLASH_BORDER + 66, SPLASH_BORDER + 2).name(), QColor(SPLASH_DEFAULT_DARK).name());
    // White's pieces stand as discs on the first rank without a piece set.
    EXPECT_EQ(flat.pixelColor(SPLASH_BORDER + 32, SPLASH_BORDER + 7 * 64 + 32).rgb(), SPLASH_WHITE_DISC);
}

TEST(SplashGame, APieceSlidesLiftedAlongItsWayAndLandsOnItsSquare) {
    SplashGame game(nullptr, QColor(SPLASH_DEFAULT_LIGHT), QColor(SPLASH_DEFAULT_DARK), QColor(SPLASH_DEFAULT_FRAME),
                    std::vector<std::string>{"e4"});
    const int file_e = SPLASH_BORDER + 4 * 64 + 32;
    const int rank2 = SPLASH_BORDER + 6 * 64 + 32, rank4 = SPLASH_BORDER + 4 * 64 + 32;
    EXPECT_EQ(game.compose().pixelColor(file_e, rank2).rgb(), SPLASH_WHITE_DISC);
    game.advance();
    game.advance();  // t = 0.345: on its way, the e2 square empty
    const QImage moving = game.compose();
    EXPECT_NE(moving.pixelColor(file_e, rank2 + 30).rgb(), SPLASH_WHITE_DISC);
    EXPECT_EQ(moving.pixelColor(file_e, rank2 - 50).rgb(), SPLASH_WHITE_DISC);
    for (int i = 0; i < 3; ++i) game.advance();
    const QImage landed = game.compose();
    EXPECT_EQ(landed.pixelColor(file_e, rank4).rgb(), SPLASH_WHITE_DISC);
    EXPECT_NE(landed.pixelColor(file_e, rank2).rgb(), SPLASH_WHITE_DISC);
}

}  // namespace
}  // namespace kx
