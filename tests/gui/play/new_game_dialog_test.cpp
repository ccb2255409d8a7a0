/*
 * Checks the dialog that collects side, engine control and clock for a new game. A setup goes in,
 * the user's actions change the rows and the clock menu, and starting the game fills choice() or
 * opens an error box. The central rule is the link between clock and control: picking a clock
 * switches to GAME CLOCK and greys the depth and time rows, and going back to No Clock restores
 * the control used before. Quellon and engines with their own pace are exceptions with tests of
 * their own. Handlers for boxes are registered before the action that opens them.
 */
#include "ui/play/new_game_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/open_dialog.h"
#include "ui/console_dialog.h"
#include "ui/play/custom_clock_dialog.h"
#include "ui/key_cap.h"
#include "ui/stepper.h"
#include "ui/play/time_control_menu.h"

namespace kx {
namespace {

using testing::when_open;

// The common starting point: an engine with depth 8 and 1500 ms per move. Tests change single
// members of the result before they build the dialog.
NewGameSetup _engine(std::string mode = std::string(FIXED_DEPTH), std::string clock = std::string(NO_CLOCK)) {
    NewGameSetup setup;
    setup.engine_label = "Vantrosk";
    setup.control.mode = std::move(mode);
    // GAME CLOCK cannot be its own fallback, so TIME PER MOVE stands in for it. With another mode
    // the fallback is that mode itself.
    setup.control.mode_without_clock = setup.control.mode == GAME_CLOCK ? "TIME PER MOVE" : setup.control.mode;
    setup.control.depth = 8;
    setup.control.movetime_ms = 1500;
    setup.time_control = std::move(clock);
    return setup;
}

// Triggers the menu entry as a user's choice would, so the dialog's reaction to the clock runs
// too. With CUSTOM... the clock dialog opens and closes inside this call.
void _clock(NewGameDialog& dialog, const char* label) { dialog.clock_menu()->entry(label)->trigger(); }

// Takes the state of the depth field as the answer and checks that the time field and both mode
// buttons agree with it. GAME CLOCK has to stay selectable either way. The dialog must have these
// rows, so this cannot be used with a Quellon setup, where they are null.
bool _rows_enabled(const NewGameDialog& dialog) {
    const bool enabled = dialog.depth_field()->state() == KeyState::normal;
    EXPECT_EQ(dialog.time_field()->state(), dialog.depth_field()->state());
    EXPECT_EQ(dialog.mode_button(FIXED_DEPTH)->isEnabled(), enabled);
    EXPECT_EQ(dialog.mode_button(TIME_PER_MOVE)->isEnabled(), enabled);
    EXPECT_TRUE(dialog.mode_button(GAME_CLOCK)->isEnabled());
    return enabled;
}

// The error box that opens next: its title and message; it is answered with Enter.
struct ErrorBox {
    std::string title, message;
    // Call this before the action that opens the box. The handler keeps a pointer to this object,
    // which has to live until the box has been answered.
    void expect() {
        when_open<ConsoleDialog>([this](ConsoleDialog& box) {
            title = box.findChild<QLabel*>("title")->text().toStdString();
            message = box.findChild<QLabel*>("message")->text().toStdString();
            QTest::keyClick(&box, Qt::Key_Return);
        });
    }
};

TEST(NewGameDialog, TheControlFollowsTheClockAndComesBackWithoutIt) {
    // The modes are those at opening and after a return to No Clock. FIXED DEPTH with 15 SEC /
    // MOVE, for example, opens as GAME CLOCK because a clock is in force, but FIXED DEPTH is
    // remembered and comes back.
    const struct {
        const char* mode;
        const char* clock_at_open;
        const char* mode_at_open;
        const char* mode_after_no_clock;
    } cases[] = {
        {"FIXED DEPTH", "No Clock", "FIXED DEPTH", "FIXED DEPTH"},
        {"TIME PER MOVE", "No Clock", "TIME PER MOVE", "TIME PER MOVE"},
        {"GAME CLOCK", "5 MIN / GAME", "GAME CLOCK", "TIME PER MOVE"},  // the control without clock comes back
        {"GAME CLOCK", "No Clock", "TIME PER MOVE", "TIME PER MOVE"},   // bound once at opening
        {"FIXED DEPTH", "15 SEC / MOVE", "GAME CLOCK", "FIXED DEPTH"},
    };
    for (const auto& c : cases) {
        NewGameDialog dialog(nullptr, _engine(c.mode, c.clock_at_open));
        EXPECT_EQ(dialog.mode(), c.mode_at_open) << c.mode << " " << c.clock_at_open;
        EXPECT_TRUE(dialog.mode_button(c.mode_at_open)->isChecked());
        // The rows follow the clock at opening, not the mode in the setup: GAME CLOCK with No
        // Clock still opens with them enabled.
        EXPECT_EQ(_rows_enabled(dialog), std::string(c.clock_at_open) == "No Clock");

        _clock(dialog, "No Clock");
        EXPECT_EQ(dialog.mode(), c.mode_after_no_clock) << c.mode << " " << c.clock_at_open;
        EXPECT_TRUE(_rows_enabled(dialog));

        // A second trip to a clock and back shows that the remembered control is not used up or
        // overwritten by GAME CLOCK.
        _clock(dialog, "3 MIN + 2 SEC");
        EXPECT_EQ(dialog.mode(), "GAME CLOCK");
        EXPECT_TRUE(dialog.mode_button(GAME_CLOCK)->isChecked());
        EXPECT_FALSE(_rows_enabled(dialog));
        _clock(dialog, "No Clock");
        EXPECT_EQ(dialog.mode(), c.mode_after_no_clock);
        dialog.finish(false);
    }
}

TEST(NewGameDialog, ChangingANumberSelectsItsRowButTidyingDoesNot) {
    NewGameDialog dialog(nullptr, _engine());
    // A row is selected when its number changes, not when its text does: 1.50 equals 1.5, and an
    // empty field holds no number to compare.
    dialog.time_field()->set_text("1.50");  // the same time, written otherwise
    EXPECT_EQ(dialog.mode(), "FIXED DEPTH");
    dialog.time_field()->set_text("");  // half-typed
    EXPECT_EQ(dialog.mode(), "FIXED DEPTH");
    // Typed into the emptied field, this makes 2 seconds instead of 1.5, a real change, so the
    // time row takes over.
    QTest::keyClicks(dialog.time_field()->field(), "2");
    EXPECT_EQ(dialog.mode(), "TIME PER MOVE");

    // The step keys count as changes too, and each selects the row it belongs to.
    QTest::mouseClick(dialog.depth_field()->plus_key(), Qt::LeftButton);
    EXPECT_EQ(dialog.mode(), "FIXED DEPTH");
    EXPECT_TRUE(dialog.mode_button(FIXED_DEPTH)->isChecked());
    QTest::mouseClick(dialog.time_field()->minus_key(), Qt::LeftButton);
    EXPECT_EQ(dialog.mode(), "TIME PER MOVE");

    // The remembered control is the one last chosen.
    _clock(dialog, "5 MIN / GAME");
    _clock(dialog, "No Clock");
    EXPECT_EQ(dialog.mode(), "TIME PER MOVE");
    dialog.finish(false);
}

TEST(NewGameDialog, StartGameAnswersWhatToPutInForce) {
    NewGameDialog dialog(nullptr, _engine());
    EXPECT_EQ(dialog.windowTitle(), "NEW GAME");
    EXPECT_EQ(dialog.findChild<QLabel*>("engine_label")->text(), "VANTROSK");
    EXPECT_EQ(dialog.depth_field()->text(), "8");
    EXPECT_EQ(dialog.time_field()->text(), "1.5");
    EXPECT_TRUE(dialog.side_button(chess::WHITE)->isChecked());
    // The level menu exists for Quellon alone; other engines are controlled through depth, time or
    // clock.
    EXPECT_EQ(dialog.level_menu(), nullptr);

    QTest::mouseClick(dialog.side_button(chess::BLACK), Qt::LeftButton);
    // The order matters: the time selects TIME PER MOVE, then the depth selects FIXED DEPTH, and
    // the clock chosen last puts GAME CLOCK over it. FIXED DEPTH is thus the control remembered
    // below.
    dialog.time_field()->set_text("2.5");
    dialog.depth_field()->set_text("12");
    _clock(dialog, "15 MIN / GAME");
    QTest::mouseClick(dialog.key("START GAME"), Qt::LeftButton);
    ASSERT_TRUE(dialog.choice());
    const NewGameChoice& choice = *dialog.choice();
    EXPECT_EQ(choice.human_side, chess::BLACK);
    EXPECT_EQ(choice.time_control, "15 MIN / GAME");
    EXPECT_EQ(choice.control.mode, "GAME CLOCK");
    EXPECT_EQ(choice.control.mode_without_clock, "FIXED DEPTH");  // the depth was changed last
    // Depth and time are both handed over, even though GAME CLOCK is the mode in force.
    EXPECT_EQ(choice.control.depth, 12);
    EXPECT_EQ(choice.control.movetime_ms, 2500);
    EXPECT_EQ(choice.control.level, "Club");
    EXPECT_EQ(choice.custom, std::nullopt);
}

TEST(NewGameDialog, NumbersAreKeptInTheirRange) {
    // Depth is cut to a whole number and kept within 1 to 30. Seconds become milliseconds, at
    // least 100: 0.04 s is 40 ms and is raised to 100. 1e9 s would be 1e12 ms, so it stops at the
    // largest 32-bit int.
    const struct {
        const char* depth;
        const char* seconds;
        int expected_depth;
        int expected_ms;
    } cases[] = {
        {"45", "0.04", 30, 100},  // typed beyond the keys' range
        {"0", "-3", 1, 100},      // depth at least 1, time at least 100 ms
        {"7.9", "0.25", 7, 250},  // whole depths; the time to the millisecond
        {"deep", "", 8, 1500},    // no number: the control's own value stays
        {"1e9", "1e9", 30, 2147483647},
    };
    for (const auto& c : cases) {
        NewGameDialog dialog(nullptr, _engine());
        dialog.depth_field()->set_text(c.depth);
        dialog.time_field()->set_text(c.seconds);
        // The limits are applied to the result here; a number out of range does not stop the game
        // from starting.
        dialog.start_game();
        ASSERT_TRUE(dialog.choice()) << c.depth;
        EXPECT_EQ(dialog.choice()->control.depth, c.expected_depth) << c.depth;
        EXPECT_EQ(dialog.choice()->control.movetime_ms, c.expected_ms) << c.seconds;
    }
}

TEST(NewGameDialog, GameClockWithoutAClockIsRefusedAndTheDialogStays) {
    NewGameDialog dialog(nullptr, _engine());
    // The mode may be chosen while no clock is set; the combination is tested only when the game
    // is started.
    QTest::mouseClick(dialog.mode_button(GAME_CLOCK), Qt::LeftButton);
    EXPECT_EQ(dialog.mode(), "GAME CLOCK");
    ErrorBox box;
    box.expect();
    QTest::mouseClick(dialog.key("START GAME"), Qt::LeftButton);
    EXPECT_EQ(box.title, "NEW GAME");
    EXPECT_EQ(box.message, "Select a game clock when using GAME CLOCK engine control.");
    EXPECT_FALSE(dialog.is_finished());
    EXPECT_EQ(dialog.choice(), std::nullopt);

    // The dialog is still usable after the refusal, and a clock is what was lacking.
    _clock(dialog, "5 MIN / GAME");
    dialog.start_game();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->control.mode, "GAME CLOCK");
    // Clicking GAME CLOCK by hand does not replace the remembered control either.
    EXPECT_EQ(dialog.choice()->control.mode_without_clock, "FIXED DEPTH");
}

TEST(NewGameDialog, KeysAndTheCloseButtonAnswer) {
    // The actions cover both outcomes: starting has to give a choice, and each way of leaving has
    // to give none. The contents of the choice are tested elsewhere.
    const struct {
        std::function<void(NewGameDialog&)> act;
        bool started;
        const char* why;
    } cases[] = {
        {[](NewGameDialog& d) { QTest::mouseClick(d.key("START GAME"), Qt::LeftButton); }, true, "START GAME"},
        {[](NewGameDialog& d) { QTest::keyClick(d.depth_field()->field(), Qt::Key_Return); }, true, "Enter"},
        {[](NewGameDialog& d) { QTest::mouseClick(d.key("CANCEL"), Qt::LeftButton); }, false, "CANCEL"},
        {[](NewGameDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false, "Escape"},
        {[](NewGameDialog& d) { d.close(); }, false, "the close button"},
    };
    for (const auto& c : cases) {
        // Registered first, because ask_new_game returns only when the dialog has been answered.
        when_open<NewGameDialog>(c.act);
        const std::optional<NewGameChoice> choice = ask_new_game(nullptr, _engine());
        EXPECT_EQ(choice.has_value(), c.started) << c.why;
    }
}

TEST(NewGameDialog, QuellonChoosesALevelAndKeepsItsControl) {
    NewGameSetup setup = _engine();
    setup.quellon = true;
    setup.engine_label = "Quellon";
    setup.control.level = "Expert";
    setup.human_side = chess::BLACK;
    NewGameDialog dialog(nullptr, setup);
    ASSERT_NE(dialog.level_menu(), nullptr);
    EXPECT_EQ(dialog.level_menu()->value(), "Expert");
    EXPECT_EQ(dialog.level_menu()->choices().size(), LEVELS.size());
    // The control rows are not merely greyed for Quellon but absent, and their accessors return
    // null.
    EXPECT_EQ(dialog.mode_button(FIXED_DEPTH), nullptr);
    EXPECT_EQ(dialog.depth_field(), nullptr);
    EXPECT_TRUE(dialog.side_button(chess::BLACK)->isChecked());

    dialog.level_menu()->entry("Grandmaster")->trigger();
    _clock(dialog, "5 MIN / GAME");
    dialog.start_game();  // GAME CLOCK rules do not apply to Quellon
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->control.level, "Grandmaster");
    // The mode passes through from the setup unchanged, while the chosen clock is still reported
    // in time_control.
    EXPECT_EQ(dialog.choice()->control.mode, "FIXED DEPTH");  // no switch to the clock
    EXPECT_EQ(dialog.choice()->time_control, "5 MIN / GAME");
    EXPECT_EQ(dialog.choice()->human_side, chess::BLACK);
}

TEST(NewGameDialog, AnEmulatedComputerKeepsDepthAndTimeGreyed) {
    NewGameSetup setup = _engine();
    setup.own_pace = true;
    NewGameDialog dialog(nullptr, setup);
    const QLabel* note = dialog.findChild<QLabel*>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "THE COMPUTER PLAYS AT ITS OWN LEVEL AND PACE: SET ITS LEVEL IN UCI OPTIONS.");
    EXPECT_FALSE(_rows_enabled(dialog));
    // Picking a clock and then No Clock would enable the rows for an ordinary engine. Here they
    // must stay greyed, so the clock's handling may not override own_pace.
    _clock(dialog, "30 SEC / MOVE");
    _clock(dialog, "No Clock");
    EXPECT_FALSE(_rows_enabled(dialog));
    dialog.finish(false);

    NewGameDialog other(nullptr, _engine());
    // An ordinary engine gets no note, so the label's presence depends on own_pace.
    EXPECT_EQ(other.findChild<QLabel*>("note"), nullptr);
    other.finish(false);
}

TEST(NewGameDialog, ACustomClockMadeHereComesBackWithTheChoice) {
    NewGameSetup setup = _engine("TIME PER MOVE");
    const TimeControlSpec old_spec{.minutes = 7};
    // The setup has a custom clock from earlier in the session, but No Clock is in force, so the
    // dialog opens with TIME PER MOVE.
    setup.custom = CustomTimeControl{describe_time_control(old_spec), old_spec};
    NewGameDialog dialog(nullptr, setup);

    std::vector<QString> shown;
    // Only moves and minutes are changed. The other fields keep what the old clock gave them,
    // which adds no second period and no increment, hence the label 20 MOVES / 10 MIN.
    when_open<CustomClockDialog>([&shown](CustomClockDialog& d) {
        for (std::size_t i = 0; i < CUSTOM_CLOCK_FIELDS.size(); ++i) shown.push_back(d.field(i)->text());
        d.field(0)->set_text("20");
        d.field(1)->set_text("10");
        d.confirm();
    });
    _clock(dialog, "CUSTOM...");
    EXPECT_EQ(shown[1], "7.0");  // opened with the session's custom clock
    EXPECT_EQ(dialog.mode(), "GAME CLOCK");
    EXPECT_FALSE(_rows_enabled(dialog));

    dialog.start_game();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->time_control, "20 MOVES / 10 MIN");
    // The choice carries the spec as well as the label, so the caller can keep the new clock for
    // the session.
    ASSERT_TRUE(dialog.choice()->custom);
    EXPECT_EQ(dialog.choice()->custom->label, dialog.choice()->time_control);
    // Making a custom clock counts as picking a clock: the control from before is remembered.
    EXPECT_EQ(dialog.choice()->control.mode_without_clock, "TIME PER MOVE");
}

TEST(NewGameDialog, ACustomClockInForceIsShownAndKept) {
    const TimeControlSpec spec{.moves = 20, .minutes = 10, .extra_minutes = 5};
    // The clock in force is named by its label and its spec is passed separately in custom, so
    // both members are filled from the same spec.
    NewGameSetup setup = _engine("GAME CLOCK", describe_time_control(spec));
    setup.custom = CustomTimeControl{describe_time_control(spec), spec};
    NewGameDialog dialog(nullptr, setup);
    // The menu has to show a label that is made from the spec.
    EXPECT_EQ(dialog.clock_menu()->text().toStdString(), describe_time_control(spec));
    dialog.start_game();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->time_control, describe_time_control(spec));
    // Starting without touching the menu hands the same spec back, with its second period of 5
    // minutes intact.
    EXPECT_EQ(dialog.choice()->custom->spec, spec);
}

}  // namespace
}  // namespace kx
