// The electronic board on the console's widgets: E-BOARD saves its mode and tells the status line,
// the poll carries a move made by hand into the game, the diagnostics dialog shows what the bridge
// knows and its keys reach the board, and OPTIONS has the E-BOARD row only where a board can be used.
// A scripted board manager stands in for the package (the real one is in tests/e2e/electronic_board.sh).

#include "ui/electronic_board/electronic_board_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "core/base/app_config.h"
#include "core/game/game_session.h"
#include "support/open_dialog.h"
#include "support/scripted_board_manager.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"
#include "ui/electronic_board/board_diagnostics_dialog.h"
#include "ui/key_cap.h"
#include "ui/styled_option_menu.h"
#include "ui/options/options_dialog.h"

namespace kx {
namespace {

using ortle::EventType;
using testing::board_event;

// The assertion leaves only this helper when the key is missing: the failure is recorded and no
// click is sent, but the calling test goes on.
void press_key(KeyCap* key) {
    ASSERT_TRUE(key);
    QTest::mouseClick(key, Qt::LeftButton);
}

// Builds a view on a real game session, with a scripted manager in place of the hardware. A test
// puts events into manager->queued, lets the event loop run until the view's poll has fetched
// them, and then reads the session, the status text or the redraw count.
class ElectronicBoardViewTest : public ::testing::Test {
protected:
    ElectronicBoardViewTest() : session(SessionEngine{}, std::nullopt) {
        session.set_play_mode(PlayMode::human_vs_human);
        // The settings file lies in the temporary folder, so saving the mode touches no real
        // configuration.
        settings = temp.path() / "engine_config.json";
        // The package gets the manager member, through which the tests later reach the scripted
        // board. The mode is given in lower case here and is reported as AUTO.
        view = std::make_unique<ElectronicBoardView>(
            &window, session, settings, temp.path(), testing::scripted_package(manager),
            Json{{"electronic_board", "auto"}},
            ElectronicBoardView::Hooks{[this] {
                                           // Taking the events empties the session's queue, and a
                                           // later status overwrites an earlier one, so status
                                           // holds the text of the newest status event.
                                           for (const SessionEvent& event : session.take_events())
                                               if (event.kind == SessionEvent::Kind::status) status = event.text;
                                       },
                                       [this] { ++redraws; }});
    }
    ~ElectronicBoardViewTest() override {
        // The view works on the session, so it goes first, while the session is still running.
        view.reset();
        session.shut_down();
    }
    // Brings the bridge to the ready state through the same poll that a real event would take. The
    // wait runs the event loop for up to two seconds, and the assignment replaces whatever was
    // still queued.
    void ready() {
        manager->queued = {board_event(EventType::BOARD_READY, {{"label", "DGT e-Board"}})};
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->bridge()->state() == "ready"; }, 2000));
    }

    // Declared first and therefore destroyed last, so the folder is still there while the view and
    // the session are torn down.
    testing::TempFolder temp;
    std::filesystem::path settings;
    QWidget window;
    GameSession session;
    // A plain pointer that the fixture never deletes. It starts as null and is usable only once
    // the package has supplied a manager.
    testing::ScriptedManager* manager = nullptr;
    std::unique_ptr<ElectronicBoardView> view;
    std::string status;
    int redraws = 0;
};

TEST_F(ElectronicBoardViewTest, TheSettingIsSavedAndThePollCarriesAHandMoveIntoTheGame) {
    ASSERT_TRUE(view->available());
    EXPECT_EQ(view->mode(), "AUTO");
    ready();
    EXPECT_EQ(status, "ELECTRONIC BOARD CONNECTED");
    manager->queued = {board_event(EventType::MOVE_DETECTED, {{"move", "e2e4"}})};
    // The move arrives with a later poll, so the test waits for the history to grow instead of
    // reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.game().move_history.size() == 1; }, 2000));

    view->set_electronic_board("off");
    // The mode was passed in lower case, but the file holds the upper-case form.
    EXPECT_EQ(read_engine_config(settings)["ui"]["electronic_board"], "OFF");
    EXPECT_EQ(status, "ELECTRONIC BOARD OFF");
    EXPECT_EQ(view->state_text(), "OFF");
    manager->queued = {board_event(EventType::MOVE_DETECTED, {{"move", "e7e5"}})};
    // Three poll periods give a running poll ample time to fetch the queued e7e5. That is a legal
    // reply to e2e4, so the history would then grow to 2.
    QTest::qWait(3 * POLL_MS);
    EXPECT_EQ(session.game().move_history.size(), 1u) << "OFF stops the poll";

    // Earlier steps may already have caused redraws, so only the increase counts.
    const int before = redraws;
    view->set_electronic_board("Auto");
    EXPECT_EQ(read_engine_config(settings)["ui"]["electronic_board"], "AUTO");
    EXPECT_EQ(status, "LOOKING FOR AN ELECTRONIC BOARD");
    EXPECT_GT(redraws, before);
}

TEST_F(ElectronicBoardViewTest, TheDiagnosticsDialogShowsTheBridgeAndItsKeysReachTheBoard) {
    // Five ports are listed, one more than the dialog offers as keys: the expected captions below
    // end with the fourth, /DEV/TTYACM1.
    manager->diagnostics_map = {{"ports",
                                 {{{"port", "/dev/ttyUSB0"}, {"key", "u0"}},
                                  {{"port", "/dev/ttyUSB1"}, {"key", "u1"}},
                                  {{"port", "/dev/ttyACM0"}, {"key", "a0"}},
                                  {{"port", "/dev/ttyACM1"}, {"key", "a1"}},
                                  {{"port", "/dev/ttyACM2"}, {"key", "a2"}}}}};
    // Registered before the dialog exists, because open_board_diagnostics returns only after the
    // dialog has closed. All the checks on the open dialog therefore run inside this callback.
    testing::when_open<BoardDiagnosticsDialog>([this](BoardDiagnosticsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "ELECTRONIC BOARD");
        EXPECT_TRUE(dialog.text_box()->toPlainText().startsWith("Setting:       AUTO\nBridge state:  none"));
        EXPECT_EQ(dialog.text_box()->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(dialog.choice_captions(), (std::vector<std::string>{"ASK /DEV/TTYUSB0", "ASK /DEV/TTYUSB1",
                                                                     "ASK /DEV/TTYACM0", "ASK /DEV/TTYACM1"}));
        press_key(dialog.key("ASK /DEV/TTYACM0"));
        // The caption shows the port's path, but the manager is asked with the port's key, here
        // a0.
        EXPECT_EQ(manager->probed, "a0");
        EXPECT_EQ(status, "ASKING THE PORT");
        press_key(dialog.key("TRACE ON"));
        EXPECT_TRUE(manager->trace_path);
        // The key is still found under its first name, TRACE ON, after its face has changed to
        // TRACE OFF.
        EXPECT_EQ(dialog.key("TRACE ON")->text(), "TRACE OFF");
        EXPECT_EQ(status, "BOARD TRACE RECORDING");
        dialog.orientation_menu()->choose("BLACK SIDE");
        EXPECT_EQ(manager->orientation, "rotated");
        // Shared between this callback and the inner one, so the string lives as long as either of
        // them needs it.
        auto seen = std::make_shared<std::string>();
        // Has to be in place before EXPORT is pressed, since that press opens the message box.
        // Answering it closes the box, and the text can then be compared.
        testing::when_shown<ConsoleDialog>([seen](ConsoleDialog& box) {
            *seen = box.findChild<QLabel*>("message")->text().toStdString();
            box.answer(std::string("ok"));
        });
        press_key(dialog.key("EXPORT"));
        // A result of 0 from rfind with start 0 means that the text begins with this prefix. The
        // rest of the file name is left open.
        EXPECT_EQ(seen->rfind("Written for a bug report:\n" + (temp.path() / "ortle").string() + "/diagnostics-", 0), 0u)
            << *seen;
        // A board that connects ends the questions about ports.
        ready();
        // Asks for the new state directly, so the check does not depend on when the dialog next
        // updates itself.
        dialog.refresh();
        EXPECT_TRUE(dialog.choice_captions().empty());
        // Closes the dialog; without it open_board_diagnostics would not return.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    view->open_board_diagnostics();
    EXPECT_FALSE(view->diagnostics_dialog());
}

TEST(BoardDiagnosticsDialogAlone, WithoutABridgeItSaysSo) {
    QWidget window;
    testing::when_open<BoardDiagnosticsDialog>([](BoardDiagnosticsDialog& dialog) {
        EXPECT_EQ(dialog.text_box()->toPlainText(), "The electronic board support (ortle) is not available in this build.");
        EXPECT_TRUE(dialog.choice_captions().empty());
        press_key(dialog.key("CLOSE"));
    });
    // The QPointer turns null if the dialog is destroyed during the wait, and deleting null does
    // nothing, so the delete below cannot run twice on one dialog.
    QPointer<BoardDiagnosticsDialog> dialog = new BoardDiagnosticsDialog(&window, nullptr, {});
    dialog->wait();
    delete dialog.data();
}

TEST(OptionsDialogBoardRow, StandsOnlyWhereABoardCanBeUsedAndItsKeyOpensTheDiagnostics) {
    QWidget window;
    const std::map<OptionSection, std::string> current{{OptionSection::electronic_board, "OFF"}};
    std::vector<std::string> chosen;
    testing::when_open<OptionsDialog>([&chosen](OptionsDialog& dialog) {
        QRadioButton* off = dialog.choice(OptionSection::electronic_board, "OFF");
        ASSERT_TRUE(off);
        EXPECT_TRUE(off->isChecked());
        // Looks through all labels of the dialog for one with exactly this text, so the test need
        // not know which label shows the state.
        const auto state_shown = [&dialog](const QString& text) {
            bool shown = false;
            for (const QLabel* label : dialog.findChildren<QLabel*>()) shown |= label->text() == text;
            return shown;
        };
        EXPECT_TRUE(state_shown("OFF"));
        // The click calls the choice callback, which adds AUTO to chosen. The state function then
        // finds chosen filled and returns the board text in place of OFF.
        QTest::mouseClick(dialog.choice(OptionSection::electronic_board, "AUTO"), Qt::LeftButton);
        EXPECT_TRUE(state_shown("DGT E-BOARD, 80%")) << "the state follows the choice";
        press_key(dialog.key("E-BOARD"));
    });
    // The optional last argument brings the board row together with the function that supplies its
    // state text. The second dialog below leaves it out and so has neither the row nor the key.
    QPointer<OptionsDialog> with_board = new OptionsDialog(
        &window, current, [&chosen](OptionSection, const std::string& value) { chosen.push_back(value); },
        std::pair(OptionsDialogRow{OptionSection::electronic_board, "E-BOARD", MODES, 4},
                  OptionsDialog::StateText([&chosen] { return chosen.empty() ? "OFF" : "DGT E-BOARD, 80%"; })));
    with_board->wait();
    EXPECT_EQ(chosen, std::vector<std::string>{"AUTO"});
    // The pressed key is read from the dialog after it has closed, so the dialog may be deleted
    // only after this line.
    EXPECT_EQ(with_board->pressed_key(), OptionsDialog::Key::electronic_board);
    delete with_board.data();

    testing::when_open<OptionsDialog>([](OptionsDialog& dialog) {
        EXPECT_FALSE(dialog.choice(OptionSection::electronic_board, "AUTO"));
        EXPECT_FALSE(dialog.key("E-BOARD"));
        press_key(dialog.key("CLOSE"));
    });
    QPointer<OptionsDialog> without_board = new OptionsDialog(&window, current, {});
    without_board->wait();
    delete without_board.data();
}

}  // namespace
}  // namespace kx
