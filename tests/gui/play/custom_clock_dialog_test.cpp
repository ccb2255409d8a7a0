/*
 * Checks the dialog that turns five text fields into a custom time control, and the menu entry
 * that opens it. Text goes into the fields, confirming parses it, and the result is a label with
 * its spec, or an error box that leaves the dialog open. The dialogs opened by a call are answered
 * by a handler given to when_open beforehand, since that call returns only after the answer.
 * Dialogs built directly in a test are driven through their own methods.
 */
#include "ui/play/custom_clock_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "support/open_dialog.h"
#include "ui/console_dialog.h"
#include "ui/key_cap.h"
#include "ui/stepper.h"
#include "ui/play/time_control_menu.h"

namespace kx {
namespace {

using testing::when_open;

// The texts follow the field order: moves, minutes, increment in seconds, extra moves, extra
// minutes. They are set as typed text, so they may lie outside the range the step keys keep to.
void _fill(CustomClockDialog& dialog, const std::array<const char*, 5>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) dialog.field(i)->set_text(texts[i]);
}

// Reads the fields back in the same order, as shown text and not as parsed numbers, so the
// decimals count in a comparison.
std::vector<QString> _texts(const CustomClockDialog& dialog) {
    std::vector<QString> texts;
    for (std::size_t i = 0; i < CUSTOM_CLOCK_FIELDS.size(); ++i) texts.push_back(dialog.field(i)->text());
    return texts;
}

TEST(CustomClockDialog, OpensWithTheDefaultsOrTheCurrentCustomClock) {
    CustomClockDialog fresh(nullptr, std::nullopt);
    EXPECT_EQ(fresh.windowTitle(), "CUSTOM GAME CLOCK");
    EXPECT_EQ(fresh.findChild<QLabel*>("heading")->text(), "CUSTOM GAME CLOCK");
    EXPECT_EQ(_texts(fresh), (std::vector<QString>{"40", "5.0", "0", "20", "2.0"}));
    fresh.finish(false);

    // Each value differs from the default in its field, so a field that ignored the given clock
    // would be noticed. Minutes are shown with one decimal: 1 becomes 1.0.
    const TimeControlSpec spec{.moves = 30, .minutes = 7.5, .increment_s = 3, .extra_moves = 10, .extra_minutes = 1};
    CustomClockDialog again(nullptr, CustomTimeControl{describe_time_control(spec), spec});
    EXPECT_EQ(_texts(again), (std::vector<QString>{"30", "7.5", "3", "10", "1.0"}));
    // The keys step within the field's range.
    again.field(1)->shift(1);
    // One step of the minutes is 0.5, from 7.5 to 8.0.
    EXPECT_EQ(again.field(1)->text(), "8.0");
    again.finish(false);
}

TEST(CustomClockDialog, OkAndEnterMakeTheControlCancelEscapeAndCloseMakeNothing) {
    // What the untouched default fields give. The increment of 0 adds no seconds part to the
    // label.
    const CustomTimeControl defaults{"40 MOVES / 5 MIN + 20 MOVES / 2 MIN",
                                     TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2}};
    const struct {
        std::function<void(CustomClockDialog&)> act;
        std::optional<CustomTimeControl> expected;
        const char* why;
    } cases[] = {
        {[](CustomClockDialog& d) { QTest::mouseClick(d.key("OK"), Qt::LeftButton); }, defaults, "OK"},
        {[](CustomClockDialog& d) { QTest::keyClick(d.field(2)->field(), Qt::Key_Return); }, defaults,
         "Enter in a field"},
        {[](CustomClockDialog& d) { QTest::mouseClick(d.key("CANCEL"), Qt::LeftButton); }, std::nullopt, "CANCEL"},
        {[](CustomClockDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt, "Escape"},
        {[](CustomClockDialog& d) { d.close(); }, std::nullopt, "the close button"},
    };
    for (const auto& c : cases) {
        // The handler has to be in place before the next call, which does not come back until the
        // dialog is closed.
        when_open<CustomClockDialog>(c.act);
        const std::optional<CustomTimeControl> made = ask_custom_time_control(nullptr, std::nullopt);
        // Stops here on a mismatch, because the checks below read the expected control whenever
        // one was made.
        ASSERT_EQ(made.has_value(), c.expected.has_value()) << c.why;
        if (made) {
            EXPECT_EQ(made->label, c.expected->label) << c.why;
            EXPECT_EQ(made->spec, c.expected->spec) << c.why;
        }
    }
}

TEST(CustomClockDialog, FieldsAreTakenAsTyped) {
    // The increment goes to the end of the label. With 0 moves the first period covers the whole
    // game and the later 20 moves in 2 minutes are dropped. With 0 extra moves the second period
    // covers the rest of the game, and with 0 extra minutes there is no second period. Spaces
    // around a number and a leading plus are accepted.
    const struct {
        std::array<const char*, 5> fields;
        const char* label;
    } cases[] = {
        {{"40", "5", "3", "20", "2"}, "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC"},
        {{"0", "5.0", "0", "20", "2.0"}, "5 MIN / GAME"},  // a whole-game clock has no later periods
        {{"40", "120", "0", "0", "60"}, "40 MOVES / 120 MIN + 60 MIN"},
        {{"250", "0.1", "0", "20", "0"}, "250 MOVES / 0.5 MIN"},  // beyond the keys' range; minutes at least 0.5
        {{" 12 ", "+2.5", "1.5", "0", "1"}, "12 MOVES / 2.5 MIN + 1 MIN + 1.5 SEC"},
    };
    for (const auto& c : cases) {
        CustomClockDialog dialog(nullptr, std::nullopt);
        _fill(dialog, c.fields);
        dialog.confirm();
        ASSERT_TRUE(dialog.accepted()) << c.label;
        EXPECT_EQ(dialog.control()->label, c.label);
    }
}

TEST(CustomClockDialog, AFieldThatIsNoNumberGivesTheErrorAndTheDialogStays) {
    // One bad field is enough: a word, a fraction for the moves, an empty text, or 1e999, which is
    // too large for a double.
    for (const auto& fields : std::vector<std::array<const char*, 5>>{{"forty", "5", "0", "20", "2"},
                                                                      {"40.5", "5", "0", "20", "2"},
                                                                      {"40", "", "0", "20", "2"},
                                                                      {"40", "5", "0", "20", "1e999"}}) {
        CustomClockDialog dialog(nullptr, std::nullopt);
        _fill(dialog, fields);
        std::string title, message;
        // The error box opens and is answered while the click on OK is still being handled, so
        // both strings are filled when mouseClick returns.
        when_open<ConsoleDialog>([&](ConsoleDialog& box) {
            title = box.findChild<QLabel*>("title")->text().toStdString();
            message = box.findChild<QLabel*>("message")->text().toStdString();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.key("OK"), Qt::LeftButton);
        EXPECT_EQ(title, "CUSTOM GAME CLOCK") << fields[0] << " " << fields[1];
        EXPECT_EQ(message, "Enter whole moves and minutes.");
        EXPECT_FALSE(dialog.is_finished());
        EXPECT_TRUE(dialog.isVisible());

        // The same dialog is used again, which shows that a refused entry does not block a later
        // good one.
        _fill(dialog, {"40", "5", "0", "20", "2"});
        dialog.confirm();
        EXPECT_TRUE(dialog.accepted());
    }
}

TEST(TimeControlMenu, CustomOpensTheDialogAndCancellingKeepsThePreviousLabel) {
    TimeControlMenu menu(nullptr, "5 MIN / GAME", std::nullopt);
    std::vector<std::string> listed;
    for (QAction* action : menu.drop_menu()->actions()) listed.push_back(action->text().toStdString());
    EXPECT_EQ(listed.size(), TIME_CONTROLS.size());
    EXPECT_EQ(listed.back(), "CUSTOM...");

    // Escape leaves both the label and the empty custom control as they were before the entry was
    // triggered.
    when_open<CustomClockDialog>([](CustomClockDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    menu.entry("CUSTOM...")->trigger();
    EXPECT_EQ(menu.value(), "5 MIN / GAME");
    EXPECT_EQ(menu.custom(), std::nullopt);

    when_open<CustomClockDialog>([](CustomClockDialog& d) {
        _fill(d, {"30", "10", "5", "10", "3"});
        d.confirm();
    });
    menu.entry("CUSTOM...")->trigger();
    EXPECT_EQ(menu.value(), "30 MOVES / 10 MIN + 10 MOVES / 3 MIN + 5 SEC");
    ASSERT_TRUE(menu.custom());
    // The menu shows the custom clock under the label stored with it, so the two have to agree.
    EXPECT_EQ(menu.custom()->label, menu.value());

    // A second CUSTOM... opens with the clock made by the first.
    std::vector<QString> shown;
    when_open<CustomClockDialog>([&shown](CustomClockDialog& d) {
        shown = _texts(d);
        d.close();
    });
    menu.entry("CUSTOM...")->trigger();
    // The values come back in the fields' own format, so the typed 10 and 3 minutes read 10.0 and
    // 3.0.
    EXPECT_EQ(shown, (std::vector<QString>{"30", "10.0", "5", "10", "3.0"}));
    EXPECT_EQ(menu.value(), "30 MOVES / 10 MIN + 10 MOVES / 3 MIN + 5 SEC");

    menu.entry("No Clock")->trigger();
    EXPECT_EQ(menu.value(), "No Clock");
    EXPECT_TRUE(menu.custom());  // the custom control stays for the session
}

}  // namespace
}  // namespace kx
