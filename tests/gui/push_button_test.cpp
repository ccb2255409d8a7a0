// The long push key and the key cap under Qt Test: press, release, grey out; and their pictures.

#include "ui/push_button.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "render/console_fonts.h"
#include "render/led_layer.h"
#include "render/palette.h"
#include "ui/key_cap.h"

namespace kx {
namespace {

// An empty width means that the caption is not wrapped and keeps its own line breaks.
PushButtonStyle _deck_style(bool led = true, std::optional<int> width = 8, int lines = 2) {
    PushButtonStyle style;
    style.background = "#312218";
    style.led = led;
    style.caption_width = width;
    style.caption_lines = lines;
    return style;
}

TEST(PushButton, PressReleaseRunsTheCommandOnce) {
    int runs = 0;
    PushButton key(
        nullptr, "NEW GAME", [&] { ++runs; }, _deck_style());
    const QImage released = key.face_picture();
    // x = 23 is the middle of the 46-pixel face, and the point lies 8 pixels above the key's lower
    // edge.
    QTest::mousePress(&key, Qt::LeftButton, {}, QPoint(23, key.height() - 8));
    EXPECT_TRUE(key.is_pressed());
    EXPECT_NE(key.face_picture(), released);  // the cap dips
    // Pressing only dips the cap; the command waits for the release.
    EXPECT_EQ(runs, 0);
    // The release fires wherever the pointer is.
    QTest::mouseRelease(&key, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_FALSE(key.is_pressed());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(key.face_picture(), released);
    // Only the left button counts, so the number of runs must not change.
    QTest::mouseClick(&key, Qt::RightButton);
    EXPECT_EQ(runs, 1);
}

TEST(PushButton, DisabledKeysIgnorePressesAndGreyOut) {
    int runs = 0;
    PushButton key(
        nullptr, "HINT", [&] { ++runs; }, _deck_style());
    key.set_lit(true);
    const QImage lit_led = key.led_picture();
    const QImage enabled_caption = key.caption_picture();
    key.set_state(KeyState::disabled);
    EXPECT_EQ(key.state(), KeyState::disabled);
    EXPECT_NE(key.caption_picture(), enabled_caption);
    EXPECT_NE(key.led_picture(), lit_led);  // a disabled key's LED is dull whatever its lit flag
    // Disabling changes the look but keeps the lit flag, so enabling the key again brings back the
    // lit LED without another set_lit().
    EXPECT_TRUE(key.is_lit());
    QTest::mouseClick(&key, Qt::LeftButton);
    // The state also guards invoke(), not just the mouse.
    key.invoke();
    EXPECT_EQ(runs, 0);
    key.set_state(KeyState::normal);
    EXPECT_EQ(key.led_picture(), lit_led);
    key.invoke();
    EXPECT_EQ(runs, 1);
}

// The state is checked again at the release, so a key disabled while held runs nothing. It must
// still come up, or it would stay drawn as pressed.
TEST(PushButton, DisablingWhileHeldSuppressesTheCommand) {
    int runs = 0;
    PushButton key(
        nullptr, "MOVE NOW", [&] { ++runs; }, _deck_style());
    QTest::mousePress(&key, Qt::LeftButton);
    key.set_state(KeyState::disabled);
    QTest::mouseRelease(&key, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(key.is_pressed());
}

TEST(PushButton, LayoutWithAndWithoutLed) {
    PushButton with_led(nullptr, "ANALYSE", nullptr, _deck_style(true, 6, 1));
    PushButton without(nullptr, "ANALYSE", nullptr, _deck_style(false, 6, 1));
    EXPECT_FALSE(without.has_led());
    EXPECT_TRUE(without.led_picture().isNull());
    // The LED adds its diameter and a pad above and below it; without an LED no room is kept for
    // it.
    EXPECT_EQ(with_led.height() - without.height(), LED_D + 2 * KEY_LED_PAD);
    EXPECT_EQ(with_led.face_picture().size(), QSize(46, 20));
    EXPECT_EQ(with_led.led_picture().size(), QSize(20, 20));
    // The lit colour changes the LED only while lit.
    const QImage red = with_led.led_picture();
    with_led.set_lit_colour("#2CFF1A");
    // A new colour on an unlit key only waits: the picture changes once the key is lit, and then
    // green outweighs red.
    EXPECT_EQ(with_led.led_picture(), red);
    with_led.set_lit(true);
    const QRgb centre = with_led.led_picture().pixel(10, 10);
    EXPECT_GT(qGreen(centre), qRed(centre));
}

TEST(PushButton, CaptionWithoutWidthKeepsItsLineBreaks) {
    // The line break gives two rows although the style asks for one line, because that limit
    // applies only when a width is set.
    PushButton key(nullptr, "TAKE\nBACK", nullptr, _deck_style(false, std::nullopt, 1));
    PushButton single(nullptr, "TAKE", nullptr, _deck_style(false, std::nullopt, 1));
    EXPECT_EQ(key.caption_picture().height(), 2 * single.caption_picture().height());
    key.set_text("RESIGN");
    EXPECT_EQ(key.text(), "RESIGN");
    // A new text must also resize the picture, here from two rows back to one.
    EXPECT_EQ(key.caption_picture().height(), single.caption_picture().height());
}

// The look shared by these tests, at scale 1 and without an arrow; a test changes its own copy
// where it needs something else.
KeyCapLook _cap_look(std::string text) {
    return {std::move(text), font_file("microgramma.ttf"), "#6B4329", "#E7D2A2", "#241A15", 1.0, CapArrow::none};
}

// Unlike the long push key, whose release fires anywhere, a cap lets the user change their mind by
// dragging off.
TEST(KeyCap, ClickRunsAndDragOffCancels) {
    int runs = 0;
    KeyCap cap(nullptr, _cap_look("OK"), [&] { ++runs; });
    EXPECT_GE(cap.width(), KEY_CAP_MIN_WIDTH);
    QTest::mouseClick(&cap, Qt::LeftButton);
    EXPECT_EQ(runs, 1);

    QTest::mousePress(&cap, Qt::LeftButton);
    EXPECT_EQ(cap.drawn_state(), CapState::pressed);
    // The leave event is sent by hand, so the test does not depend on the real pointer. It must
    // cancel the press, so the later release finds nothing to run.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cap, &leave);
    EXPECT_EQ(cap.drawn_state(), CapState::normal);
    QTest::mouseRelease(&cap, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(runs, 1);

    // Pressed again, released outside without a leave event: still nothing.
    QTest::mousePress(&cap, Qt::LeftButton);
    // Five pixels right of the cap: the position of the release decides as well, even when no
    // leave event came.
    QTest::mouseRelease(&cap, Qt::LeftButton, {}, QPoint(cap.width() + 5, 3));
    EXPECT_EQ(runs, 1);
}

TEST(KeyCap, HoverLightensAndDisabledIgnores) {
    int runs = 0;
    KeyCap cap(nullptr, _cap_look("CANCEL"), [&] { ++runs; });
    const QImage normal = cap.picture();
    // Hover is also brought about by a hand-made event, because no real pointer moves here.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&cap, &enter);
    EXPECT_EQ(cap.drawn_state(), CapState::hover);
    const QPoint middle(cap.width() / 2, 8);
    EXPECT_GT(qGray(cap.picture().pixel(middle)), qGray(normal.pixel(middle)));

    // The pointer still counts as over the cap, but disabled takes precedence over hover in what
    // is drawn.
    cap.set_state(KeyState::disabled);
    EXPECT_EQ(cap.state(), KeyState::disabled);
    EXPECT_EQ(cap.drawn_state(), CapState::disabled);
    QTest::mouseClick(&cap, Qt::LeftButton);
    cap.invoke();
    EXPECT_EQ(runs, 0);
    cap.set_state(KeyState::normal);
    EXPECT_EQ(cap.state(), KeyState::normal);
}

TEST(KeyCap, WidthFollowsTheLegend) {
    KeyCap short_cap(nullptr, _cap_look("OK"), nullptr);
    KeyCap long_cap(nullptr, _cap_look("SAVE AS ENGINE"), nullptr);
    // "OK" is narrower than the minimum, so the width is the minimum plus 6 pixels of margin.
    EXPECT_EQ(short_cap.width(), KEY_CAP_MIN_WIDTH + 6);
    EXPECT_GT(long_cap.width(), short_cap.width());
    KeyCapLook big = _cap_look("OK");
    big.scale = 1.5;
    KeyCap scaled(nullptr, big, nullptr);
    // Only the cap's height grows with the scale; the front and the margins keep their pixels,
    // which makes 48 in all.
    EXPECT_EQ(scaled.height(), 39 + 3 + 6);  // height 26 x 1.5, front 3, margins 6
}

}  // namespace
}  // namespace kx
