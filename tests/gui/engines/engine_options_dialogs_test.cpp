// ENGINE SETTINGS and UCI OPTIONS, driven through their keys and controls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "support/open_dialog.h"
#include "ui/console_dialog.h"
#include "ui/engines/engine_settings_dialog.h"
#include "ui/engines/uci_options_dialog.h"
#include "ui/key_cap.h"
#include "ui/stepper.h"
#include "ui/styled_option_menu.h"

namespace kx {
namespace {

// Takes a plain QWidget so that keys, radio buttons and the results of lookups and casts can all
// be passed. A null one is recorded as a failure here, and the calling test continues.
void press(QWidget* widget) {
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The common starting point: time per move as both the current mode and the one to return to
// without a clock, depth 8, 2500 ms a move and 21 options. Tests change single members to reach
// the other forms of the dialog.
EngineSettingsSetup ordinary_engine(std::string time_control = std::string(NO_CLOCK)) {
    EngineSettingsSetup setup;
    setup.engine_label = "Stockfish";
    setup.control = EngineControl{std::string(TIME_PER_MOVE), std::string(TIME_PER_MOVE), 8, 2500, "Club"};
    setup.time_control = std::move(time_control);
    setup.option_count = 21;
    return setup;
}

TEST(EngineSettingsDialog, ApplyAnswersTheChosenControlAndItsReturnWithoutAClock) {
    EngineSettingsDialog dialog(nullptr, ordinary_engine());
    // The pointer may be followed here because an ordinary engine has control rows; for Quellon
    // control_rows() is null.
    EngineControlRows& rows = *dialog.control_rows();
    EXPECT_EQ(dialog.findChild<QLabel*>("engine_label")->text(), "STOCKFISH");
    EXPECT_TRUE(rows.mode_button(TIME_PER_MOVE)->isChecked());
    // The field shows seconds while the setup holds milliseconds: 2500 becomes 2.5.
    EXPECT_EQ(rows.time_field()->text(), "2.5");
    // One step takes the depth from 8 to 9 and also moves the mode from time per move to fixed
    // depth.
    press(rows.depth_field()->plus_key());
    EXPECT_EQ(rows.mode(), FIXED_DEPTH) << "a changed depth selects its row";
    press(dialog.key("APPLY"));
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->kind, EngineSettingsChoice::Kind::apply);
    const EngineControl& control = dialog.choice()->control;
    EXPECT_EQ(control.mode, FIXED_DEPTH);
    // Without a clock the chosen mode is also the one to return to, so both members change
    // together.
    EXPECT_EQ(control.mode_without_clock, FIXED_DEPTH);
    EXPECT_EQ(control.depth, 9);
    // The time per move is kept although its row is not the chosen one.
    EXPECT_EQ(control.movetime_ms, 2500);
}

TEST(EngineSettingsDialog, AGameClockRulesAndApplyKeepsIt) {
    EngineSettingsDialog dialog(nullptr, ordinary_engine("5 min / game"));
    EngineControlRows& rows = *dialog.control_rows();
    // The setup asked for time per move, but a time control other than NO_CLOCK puts the game
    // clock in its place and locks the other rows.
    EXPECT_TRUE(rows.mode_button(GAME_CLOCK)->isChecked());
    EXPECT_FALSE(rows.mode_button(FIXED_DEPTH)->isEnabled());
    EXPECT_EQ(rows.depth_field()->state(), KeyState::disabled);
    EXPECT_EQ(dialog.findChild<QLabel*>("clock_note")->text().toStdString(),
              "GAME CLOCK 5 MIN / GAME: THE ENGINE PLAYS TO THE CLOCK.\n"
              "CHOOSE NO CLOCK IN THE TIME MENU FOR A FIXED DEPTH OR A TIME PER MOVE.");
    // Return on the dialog does the same as APPLY.
    QTest::keyClick(&dialog, Qt::Key_Return);
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->control.mode, GAME_CLOCK);
    EXPECT_EQ(dialog.choice()->control.mode_without_clock, TIME_PER_MOVE) << "the way back is kept";
}

TEST(EngineSettingsDialog, GameClockWithoutAClockIsRefusedAndTheDialogStays) {
    EngineSettingsDialog dialog(nullptr, ordinary_engine());
    // The row can be chosen even though there is no clock; the refusal comes at APPLY.
    press(dialog.control_rows()->mode_button(GAME_CLOCK));
    std::string message;
    // Prepared before APPLY is pressed, because the message box has to be answered before that
    // press returns.
    testing::when_open<ConsoleDialog>([&](ConsoleDialog& box) {
        message = box.findChild<QLabel*>("message")->text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    press(dialog.key("APPLY"));
    EXPECT_EQ(message, CLOCKLESS_GAME_CLOCK_ERROR);
    // A refusal leaves the dialog open for another choice, so the test has to end it itself.
    EXPECT_FALSE(dialog.is_finished());
    dialog.finish(false);
}

TEST(EngineSettingsDialog, UciOptionsKeyCountsTheOptionsAndIsAbsentWithoutAny) {
    {
        EngineSettingsDialog dialog(nullptr, ordinary_engine());
        // The number in the caption is option_count from the setup, and the lookup needs the exact
        // caption.
        press(dialog.key("UCI OPTIONS (21)"));
        ASSERT_TRUE(dialog.choice());
        EXPECT_EQ(dialog.choice()->kind, EngineSettingsChoice::Kind::uci_options);
    }
    // Everything else stays ordinary, so the missing key can only come from the count of 0.
    EngineSettingsSetup none = ordinary_engine();
    none.option_count = 0;
    EngineSettingsDialog dialog(nullptr, none);
    EXPECT_FALSE(dialog.key("UCI OPTIONS (0)"));
    dialog.finish(false);
}

TEST(EngineSettingsDialog, QuellonAndEmulatedComputersSayWhyTheControlIsNotTheirs) {
    EngineSettingsSetup quellon_setup = ordinary_engine();
    quellon_setup.quellon = true;
    EngineSettingsDialog quellon(nullptr, quellon_setup);
    // Quellon gets no rows at all, just a note and CLOSE in place of APPLY, and so the dialog ends
    // without a choice.
    EXPECT_FALSE(quellon.control_rows());
    EXPECT_EQ(quellon.findChild<QLabel*>("note")->text().toStdString(), QUELLON_SETTINGS_TEXT);
    EXPECT_FALSE(quellon.key("APPLY"));
    press(quellon.key("CLOSE"));
    EXPECT_FALSE(quellon.choice());

    EngineSettingsSetup computer_setup = ordinary_engine();
    // An engine that keeps its own pace still shows the rows, but disabled and with a note, unlike
    // Quellon, where they are absent.
    computer_setup.own_pace = true;
    EngineSettingsDialog computer(nullptr, computer_setup);
    EXPECT_EQ(computer.control_rows()->time_field()->state(), KeyState::disabled);
    EXPECT_EQ(computer.findChild<QLabel*>("own_pace_note")->text().toStdString(), OWN_PACE_SETTINGS_NOTE);
    computer.finish(false);
}

// One option of each type, as an engine lists them.
const char* const HANDSHAKE =
    "option name Ponder type check default true\n"
    "option name Contempt type spin default 24\n"
    "option name Threads type spin default 1 min 1 max 512\n"
    "option name Style type combo default Normal var Solid var Normal var Risky\n"
    "option name Book File type string default <empty>\n"
    "option name Clear Hash type button\n";

// Builds the dialog's setup from the handshake text above and records which button options were
// pressed. The rows keep the order of the text, so control(0) is Ponder, control(2) Threads and
// control(5) Clear Hash.
class UciOptionsDialogTest : public ::testing::Test {
protected:
    // `applied` holds values set since the engine started; they take the place of the defaults in
    // the rows. With Threads 4 the row starts at 4, without it at the default 1.
    UciOptionsSetup setup(AppliedOptions applied = {}) {
        UciOptionsSetup made;
        made.engine_label = "Fake";
        made.file_name = "fake_engine";
        made.options = parse_options(HANDSHAKE);
        made.rows = option_rows(made.options, applied);
        // Writes into the fixture, which outlives the dialogs the tests build. `save_as` and
        // `open_keyboard` stay unset unless a test fills them.
        made.press_button = [this](const std::string& name) { pressed.push_back(name); };
        return made;
    }
    std::vector<std::string> pressed;
};

TEST_F(UciOptionsDialogTest, EachTypeGetsItsControlStartingAtTheCurrentValue) {
    UciOptionsDialog dialog(nullptr, setup({{"Threads", 4LL}, {"Book File", std::string("/b/book.bin")}}));
    EXPECT_EQ(dialog.findChild<QLabel*>("engine_label")->text(), "FAKE  (fake_engine)");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.control(0))->isChecked()) << "default written as true";
    // A spin's control is a container with a stepper and a range label, hence the search for a
    // child where the other types are cast directly.
    Stepper* contempt = dialog.control(1)->findChild<Stepper*>();
    EXPECT_EQ(contempt->text(), "24");
    EXPECT_TRUE(dialog.control(1)->findChild<QLabel*>()->text() == "-1000000 .. 1000000") << "a spin without bounds";
    press(contempt->plus_key());
    // One step on the range -1000000 to 1000000 goes from 24 to 124.
    EXPECT_EQ(contempt->text(), "124") << "a wide range steps by 100";
    EXPECT_EQ(dialog.control(2)->findChild<Stepper*>()->text(), "4") << "the value set since the start";
    EXPECT_EQ(qobject_cast<StyledOptionMenu*>(dialog.control(3))->value(), "Normal");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.control(4))->text(), "/b/book.bin");
    // Gives one value per row in row order. The button holds an empty string, which keeps the
    // indexes in line with the options. Numbers are written as LL because the value type tells its
    // alternatives apart.
    EXPECT_EQ(dialog.read(), (std::vector<OptionValue>{true, 124LL, 4LL, std::string("Normal"),
                                                       std::string("/b/book.bin"), std::string()}));
    press(qobject_cast<KeyCap*>(dialog.control(5)));
    EXPECT_EQ(pressed, std::vector<std::string>{"Clear Hash"}) << "a button is sent at once";
    EXPECT_FALSE(dialog.is_finished());
    dialog.finish(false);
}

TEST_F(UciOptionsDialogTest, DefaultsPutTheControlsBackAndApplyAnswersThem) {
    // Both values differ from the engine's defaults, so DEFAULTS has something to undo.
    UciOptionsDialog dialog(nullptr, setup({{"Threads", 4LL}, {"Ponder", false}}));
    EXPECT_FALSE(qobject_cast<QCheckBox*>(dialog.control(0))->isChecked());
    qobject_cast<StyledOptionMenu*>(dialog.control(3))->choose("Risky");
    press(dialog.key("DEFAULTS"));
    // These are the defaults the engine listed and not the values the dialog opened with: Threads
    // goes from 4 to 1, Ponder from false to true, Style from Risky to Normal. The book's <empty>
    // reads as an empty string.
    EXPECT_EQ(dialog.read(), (std::vector<OptionValue>{true, 24LL, 1LL, std::string("Normal"), std::string(),
                                                       std::string()}));
    EXPECT_FALSE(dialog.is_finished()) << "DEFAULTS sends nothing";
    press(dialog.key("APPLY"));
    ASSERT_TRUE(dialog.applied());
    // Index 2 is Threads. The restored default is answered like a value set by hand.
    EXPECT_EQ(dialog.applied()->at(2), OptionValue{1LL});
}

TEST_F(UciOptionsDialogTest, SaveAsEngineClosesOnlyWhenSaved) {
    UciOptionsSetup made = setup();
    bool saves = false;
    std::vector<OptionValue> given;
    // The result decides whether the dialog closes. `saves` is captured by reference, so the same
    // dialog meets a refusal first and a success second.
    made.save_as = [&](const std::vector<OptionValue>& values) {
        given = values;
        return saves;
    };
    UciOptionsDialog dialog(nullptr, made);
    press(dialog.key("SAVE AS ENGINE"));
    // One value per option, the button's empty one included.
    EXPECT_EQ(given.size(), 6u);
    EXPECT_FALSE(dialog.is_finished()) << "a cancelled or refused name keeps the dialog";
    saves = true;
    press(dialog.key("SAVE AS ENGINE"));
    EXPECT_TRUE(dialog.is_finished());
    EXPECT_FALSE(dialog.applied()) << "saving is not APPLY";
}

TEST_F(UciOptionsDialogTest, KeyboardIsOfferedOnlyWhereTheSystemHasOne) {
    UciOptionsDialog without(nullptr, setup());
    // The setup leaves `open_keyboard` unset, and that alone keeps the key away.
    EXPECT_EQ(without.key("KEYBOARD"), nullptr);
    without.finish(false);

    UciOptionsSetup made = setup();
    int opened = 0;
    made.open_keyboard = [&] { ++opened; };
    UciOptionsDialog with(nullptr, made);
    ASSERT_NE(with.key("KEYBOARD"), nullptr);
    // Comparing the x positions fixes the order from left to right: DEFAULTS, KEYBOARD, SAVE AS
    // ENGINE.
    EXPECT_LT(with.key("DEFAULTS")->x(), with.key("KEYBOARD")->x());
    EXPECT_LT(with.key("KEYBOARD")->x(), with.key("SAVE AS ENGINE")->x());
    press(with.key("KEYBOARD"));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(with.is_finished()) << "the keyboard is opened beside the dialog";
    with.finish(false);
}

TEST_F(UciOptionsDialogTest, TheFormScrollsOneRowPerWheelNotchAndOnlyItsHeightChanges) {
    std::string many;
    for (int i = 0; i < 60; ++i) many += "option name Check " + std::to_string(i) + " type check default false\n";
    UciOptionsSetup made = setup();
    made.options = parse_options(many);
    // Options and rows have to be replaced together, since the rows are made from the options.
    made.rows = option_rows(made.options, {});
    UciOptionsDialog dialog(nullptr, made);
    QScrollBar* bar = dialog.form()->verticalScrollBar();
    // Without this the wheel check would mean nothing, because a bar with no range cannot move.
    ASSERT_GT(bar->maximum(), 0) << "sixty rows do not fit";
    const QPoint inside = dialog.form()->viewport()->rect().center();
    // Qt counts the wheel in eighths of a degree, and 120 is one notch of an ordinary wheel. The
    // negative value turns it towards the user, which scrolls down.
    QWheelEvent notch(inside, dialog.form()->viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so the bar can be read on the next line.
    QApplication::sendEvent(dialog.form()->viewport(), &notch);
    EXPECT_EQ(bar->value(), bar->singleStep());
    // Equal least and greatest widths are what make a Qt window's width fixed; the two checks
    // below show that the height has room both ways.
    EXPECT_EQ(dialog.minimumWidth(), dialog.maximumWidth()) << "the width is fixed";
    EXPECT_LT(dialog.minimumHeight(), dialog.height()) << "the height may shrink";
    EXPECT_GT(dialog.maximumHeight(), dialog.height()) << "and grow";
    dialog.finish(false);
}

// Three cases on a screen 1080 high: 50 is raised to the minimum, 400 fits and gets 4 more, and
// 2000 is cut to 780, which is 300 less than the screen.
TEST(UciOptionsForm, FitsItsOptionsBetweenTheLeastAndTheScreen) {
    EXPECT_EQ(fitted_form_height(50, 1080), OPTIONS_MIN_HEIGHT);
    EXPECT_EQ(fitted_form_height(400, 1080), 404);
    EXPECT_EQ(fitted_form_height(2000, 1080), 780);
}

}  // namespace
}  // namespace kx
