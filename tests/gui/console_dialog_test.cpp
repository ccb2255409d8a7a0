/*
 * Drives modal message boxes with synthetic keys, clicks and close requests and checks the answer
 * that comes back. A box built directly is visible at once and takes input before wait() is
 * called, so those tests run straight through. The ask_ and show_ functions block until they are
 * answered, so a zero timer queued beforehand supplies the input from inside the nested wait.
 * Further tests cover colours, focus, placement and key order. The palette given to configure() is
 * shared state that outlives one box, so the test that sets it also clears it.
 */
#include "ui/console_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "render/palette.h"
#include "ui/key_cap.h"

namespace kx {
namespace {

// Differs from false: in a yes-no-cancel box NO answers false, while CANCEL, Escape and the close
// button answer this.
const DialogAnswer NOTHING{std::monostate{}};
// Wrapped in std::string so that the text alternative is chosen, since a bare char pointer also
// converts to bool.
const DialogAnswer OK{std::string("ok")};

// What the user does to an open box.
struct Input {
    enum class Kind { enter, keypad_enter, escape, close, click } kind;
    std::string caption;  // for a click
};

// Sends one input to a box that is already visible. Qt Test delivers it before returning, so the
// caller can check the answer on the next line.
void _give(ConsoleDialog& dialog, const Input& input) {
    switch (input.kind) {
        case Input::Kind::enter:
            QTest::keyClick(&dialog, Qt::Key_Return);
            break;
        case Input::Kind::keypad_enter:
            // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so a box
            // that handled just one of them would fail one of the cases.
            QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Input::Kind::escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Input::Kind::close:
            dialog.close();  // what the window's close button does
            break;
        case Input::Kind::click: {
            KeyCap* key = dialog.key(input.caption);
            // ASSERT_NE leaves just this helper, not the test that called it. The caller goes on
            // with an unanswered box, and its own checks then fail as well.
            ASSERT_NE(key, nullptr) << input.caption;
            QTest::mouseClick(key, Qt::LeftButton);
            break;
        }
    }
}

// Runs `act` on the box that opens next, from inside its nested wait.
void _when_open(std::function<void(ConsoleDialog&)> act) {
    // The timer fires when an event loop next runs, which is inside the blocking call that
    // follows, so it has to be queued before that call. The callback is copied into the lambda
    // because this function has returned by then.
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<ConsoleDialog*>(widget); dialog && dialog->isVisible()) {
                // Returns straight after the first visible box, so the rest of the widget list is
                // not touched once the callback may have closed something.
                act(*dialog);
                return;
            }
        ADD_FAILURE() << "no box is open";
    });
}

TEST(ConsoleDialog, KeysEnterEscapeAndTheCloseButtonAnswer) {
    using K = Input::Kind;
    // Escape and the close button give the set's cancel answer, which for a lone OK key is "ok"
    // itself. A default key changes what Enter answers and is matched without regard to case: "No"
    // makes Enter answer false, "CANCEL" makes it answer NOTHING.
    const struct {
        const char* keys;
        std::optional<std::string> default_key;
        Input input;
        DialogAnswer expected;
    } cases[] = {
        {"ok", {}, {K::enter, {}}, OK},
        {"ok", {}, {K::escape, {}}, OK},
        {"ok", {}, {K::close, {}}, OK},
        {"ok", {}, {K::click, "OK"}, OK},
        {"okcancel", {}, {K::enter, {}}, true},
        {"okcancel", {}, {K::keypad_enter, {}}, true},
        {"okcancel", {}, {K::escape, {}}, false},
        {"okcancel", {}, {K::close, {}}, false},
        {"okcancel", {}, {K::click, "CANCEL"}, false},
        {"okcancel", "cancel", {K::enter, {}}, false},
        {"yesno", {}, {K::enter, {}}, true},
        {"yesno", "no", {K::enter, {}}, false},
        {"yesno", "maybe", {K::enter, {}}, true},  // no such key: the set's default holds
        {"yesno", {}, {K::click, "NO"}, false},
        {"yesnocancel", {}, {K::escape, {}}, NOTHING},
        {"yesnocancel", {}, {K::close, {}}, NOTHING},
        {"yesnocancel", {}, {K::enter, {}}, true},
        {"yesnocancel", "No", {K::enter, {}}, false},
        {"yesnocancel", "CANCEL", {K::keypad_enter, {}}, NOTHING},
        {"yesnocancel", {}, {K::click, "CANCEL"}, NOTHING},
        {"yesnocancel", {}, {K::click, "YES"}, true},
        {"retrycancel", {}, {K::enter, {}}, true},
        {"retrycancel", {}, {K::click, "RETRY"}, true},
        {"retrycancel", {}, {K::escape, {}}, false},
    };
    for (const auto& c : cases) {
        ConsoleDialog dialog(nullptr, "TITLE", "MESSAGE", "question", c.keys, c.default_key);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        _give(dialog, c.input);
        EXPECT_TRUE(dialog.answered()) << c.keys;
        EXPECT_FALSE(dialog.isVisible()) << c.keys;
        // wait() comes after the answer here, so it has to hand back the stored answer instead of
        // blocking.
        EXPECT_EQ(dialog.wait(), c.expected) << c.keys << " " << static_cast<int>(c.input.kind) << c.input.caption;
    }
}

TEST(ConsoleDialog, OnlyTheFirstAnswerCounts) {
    ConsoleDialog dialog(nullptr, "TITLE", "MESSAGE", "question", "yesnocancel");
    QTest::mouseClick(dialog.key("NO"), Qt::LeftButton);
    // Return would answer true in this set, so a box that still listened after NO would show it
    // here. The direct answer(true) below tries the same without the keyboard.
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.answer(true);
    EXPECT_EQ(dialog.result(), DialogAnswer(false));
}

TEST(ConsoleDialog, AKeyPressedAndDraggedOffAnswersNothing) {
    ConsoleDialog dialog(nullptr, "TITLE", "MESSAGE", "question", "yesno");
    KeyCap* yes = dialog.key("YES");
    QTest::mousePress(yes, Qt::LeftButton);
    // The release goes to the key that took the press, but at a point outside it, up and to the
    // left. Escape afterwards shows that the box is still open and can be answered.
    QTest::mouseRelease(yes, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(dialog.answered());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), DialogAnswer(false));
}

// Each _when_open serves one box, so a new one is queued before every blocking call.
TEST(MessageBoxes, ReturnWhatAStandardMessageBoxReturns) {
    _when_open([](ConsoleDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(ask_yes_no_cancel("SAVE GAME", "SAVE BEFORE QUITTING?"), std::nullopt);
    _when_open([](ConsoleDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(ask_yes_no_cancel("SAVE GAME", "SAVE BEFORE QUITTING?"), std::optional<bool>(true));
    _when_open([](ConsoleDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(ask_yes_no_cancel("SAVE GAME", "SAVE BEFORE QUITTING?", nullptr, "no"), std::optional<bool>(false));
    _when_open([](ConsoleDialog& d) { QTest::mouseClick(d.key("OK"), Qt::LeftButton); });
    EXPECT_TRUE(ask_ok_cancel("RESIGN", "RESIGN THIS GAME?"));
    _when_open([](ConsoleDialog& d) { d.close(); });
    EXPECT_FALSE(ask_yes_no("NEW GAME", "START A NEW GAME?"));
    _when_open([](ConsoleDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(ask_retry_cancel("ENGINE", "THE ENGINE DID NOT START."));
    // Default arguments are lost when a function is called through a pointer, so the parent and
    // the detail are passed in full.
    for (auto* show : {&show_info, &show_warning, &show_error}) {
        _when_open([](ConsoleDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        EXPECT_EQ(show("NOTE", "DONE.", nullptr, {}), "ok");
    }
}

TEST(MessageBoxes, ADetailFollowsTheMessageAfterABlankLine) {
    std::string shown;
    // The label is read while the box is open. Capturing by reference works because show_error
    // returns only after this callback has run.
    _when_open([&shown](ConsoleDialog& d) {
        shown = d.findChild<QLabel*>("message")->text().toStdString();
        QTest::keyClick(&d, Qt::Key_Return);
    });
    (void)show_error("LOAD GAME", "THE FILE COULD NOT BE READ.", nullptr, "games/last.pgn: no such file");
    EXPECT_EQ(shown, "THE FILE COULD NOT BE READ.\n\ngames/last.pgn: no such file");
}

TEST(MessageBoxes, TheBoxTakesTheSchemeAndTheKindsColours) {
    QuellonPalette blue;
    apply_scheme(blue, "BLUE");
    console_dialog::Changes changes;
    changes.palette = &blue;
    console_dialog::configure(changes);
    ConsoleDialog dialog(nullptr, "TITLE", "MESSAGE", "error", "ok");
    EXPECT_TRUE(dialog.findChild<QWidget*>("panel")->styleSheet().contains(QString::fromStdString(blue.PANEL_DARK)));
    dialog.answer(OK);
    // The palette was handed over by address and blue is a local, so null is configured before the
    // test ends.
    changes.palette = nullptr;
    console_dialog::configure(changes);

    EXPECT_EQ(led_colour_for("info", nullptr), "#43D65F");
    EXPECT_EQ(led_colour_for("warning", nullptr), "#D3A447");
    EXPECT_EQ(led_colour_for("question", &blue), blue.AMBER);
    EXPECT_EQ(led_colour_for("error", nullptr), "#FF2A1A");
    // An unknown kind gets the same green as "info", even with a palette given.
    EXPECT_EQ(led_colour_for("whatever", &blue), "#43D65F");
}

TEST(MessageBoxes, FocusGoesBackToWhereItWas) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.setGeometry(200, 150, 600, 400);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), other);

    // The box was given a line edit as its parent, yet it belongs to that edit's window and is
    // centred on the window's frame.
    _when_open([&window](ConsoleDialog& d) {
        EXPECT_EQ(d.pos(),
                  centred_geometry(d.size(), window.frameGeometry(), QGuiApplication::primaryScreen()->geometry()));
        EXPECT_EQ(d.parentWidget(), &window);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    (void)show_info("NOTE", "FOCUS TEST", field);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST(CentredGeometry, CentresOnTheParentAndKeepsThePrimaryScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // First row: 100 + (800 - 300) / 2 = 350 and 100 + (600 - 200) / 2 = 300. Third row: centring
    // gives x = 1750, but 1920 - 300 = 1620 is the furthest that fits. A parent that starts left
    // of or above the screen is not pulled onto it: -1600 + 450 = -1150 stays.
    const struct {
        QRect parent;
        QSize size;
        QPoint expected;
        const char* why;
    } cases[] = {
        {{100, 100, 800, 600}, {300, 200}, {350, 300}, "centred on the parent"},
        {screen, {300, 200}, {810, 440}, "a parent not shown: centred on the screen"},
        {{1700, 900, 400, 300}, {300, 200}, {1620, 880}, "pulled back from the right and bottom edges"},
        {{0, 0, 101, 51}, {200, 100}, {0, 0}, "a small parent at the corner: kept on screen"},
        {{-1600, 200, 1200, 800}, {300, 200}, {-1150, 500}, "a parent on a screen to the left stays there"},
        {{-1600, -500, 1200, 800}, {300, 200}, {-1150, -200}, "also above the primary screen"},
        {screen, {2000, 1200}, {0, 0}, "larger than the screen: its corner stays on it"},
    };
    for (const auto& c : cases) EXPECT_EQ(centred_geometry(c.size, c.parent, screen), c.expected) << c.why;
}

TEST(KeySets, EveryKeyAnswersAsItsSetSays) {
    EXPECT_EQ(key_set("yesnocancel").keys.size(), 3u);
    EXPECT_EQ(key_set("yesnocancel").cancel_answer, NOTHING);
    EXPECT_EQ(key_set("no such set").name, "ok");
    ConsoleDialog dialog(nullptr, "TITLE", "MESSAGE", "question", "yesnocancel");
    std::vector<std::string> order;
    std::vector<std::pair<int, std::string>> placed;
    for (const char* caption : {"YES", "NO", "CANCEL"}) placed.emplace_back(dialog.key(caption)->x(), caption);
    // Sorting pairs of x and caption gives the order seen from left to right, whatever order the
    // keys were looked up in.
    std::sort(placed.begin(), placed.end());
    for (const auto& [x, caption] : placed) order.push_back(caption);
    EXPECT_EQ(order, (std::vector<std::string>{"YES", "NO", "CANCEL"}));  // read in the set's order
    EXPECT_GE(dialog.key("NO")->width(), 92);
    dialog.answer(NOTHING);
}

}  // namespace
}  // namespace kx
