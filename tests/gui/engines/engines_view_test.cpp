// The ENGINE and BOOK keys' work with real engines: a start behind the STARTING ENGINE window, the new
// engine handed to the session, what is remembered in the settings, and the boxes of a failed start.

#include "ui/engines/engines_view.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <fstream>

#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "support/open_dialog.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"
#include "ui/engines/engine_settings_dialog.h"
#include "ui/engines/starting_engine_window.h"
#include "ui/engines/uci_options_dialog.h"
#include "ui/text_prompt_dialog.h"
#include "ui/key_cap.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Each mode is a program of its own in KX_BIN_DIR: "normal" completes its start, "exit_nonzero"
// does not.
fs::path fake_engine(const std::string& mode) { return fs::path(KX_BIN_DIR) / ("fake_engine_" + mode); }

// Joins a real GameSession and EnginesView over a settings file in a temporary folder. Starts run
// in the background, so a test activates an engine, turns the event loop with wait_for_start() and
// then looks at the session, the settings and `status`.
class EnginesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SessionEngine engine;
        engine.path = "/usr/games/stockfish";
        // Made from the path while `engine` still holds it; the whole engine is moved into the
        // session on the next line.
        engine.adapter = EngineAdapter::create(engine.path);
        session = std::make_unique<GameSession>(std::move(engine), settings_path);
        delivered.treva96 = "/usr/games/stockfish";
        // A path with no engine behind it; the tests here do not start Quellon.
        delivered.quellon = "/nowhere/quellon";
        // Built last because it is given the window, the session and the delivered engines.
        view = std::make_unique<EnginesView>(
            &window, *session, settings_path, delivered,
            EnginesView::Hooks{[this](const std::string& text) { status = text; },
                               [this] {
                                   // Takes the events waiting in the session and keeps the text of
                                   // the last status event, so `status` holds the newest line
                                   // whether it came from the view or from the session.
                                   for (const SessionEvent& event : session->take_events())
                                       if (event.kind == SessionEvent::Kind::status) status = event.text;
                               },
                               {}});
    }
    void TearDown() override {
        // The view goes first because it works on the session, which has to be still there while
        // the view stops.
        view->shut_down();
        session->shut_down();
    }
    void use_fake_engine(const std::optional<EngineSpec>& entry = std::nullopt) {
        // The `false` means the engine is not remembered as the standard one, so the settings gain
        // no standard engine from this helper.
        view->activate_engine(fake_engine("normal"), false, entry);
        ASSERT_TRUE(wait_for_start());
    }
    // Opens UCI OPTIONS, lets `act` work the dialog, and gives the box that follows it, if any.
    std::string work_uci_options(std::function<void(UciOptionsDialog&)> act) {
        // The handler has to be waiting before the dialog opens, as open_uci_options() returns
        // only after the dialog has been dealt with. A test that expects a message box calls
        // expect_box() before this, since box_text is filled by that handler.
        testing::when_open<UciOptionsDialog>(std::move(act));
        view->open_uci_options();
        return box_text;
    }
    // Reads and answers the next message box, which may come after other dialogs.
    void expect_box() {
        // Uses when_shown because the box may appear while another dialog is still open or just
        // after it.
        testing::when_shown<ConsoleDialog>(
            [this](ConsoleDialog& box) {
                box_text = box.findChild<QLabel*>("title")->text().toStdString() + ": " +
                           box.findChild<QLabel*>("message")->text().toStdString();
                // Return answers the box, which lets the call that opened it go on.
                QTest::keyClick(&box, Qt::Key_Return);
            },
            5000);
    }
    // Turns the event loop as the console does until the start is over.
    bool wait_for_start(int limit_ms = 15000) {
        // The start reports back through the event loop, so a plain sleep would never see it
        // finish; qWait() handles events in turns of 20 ms. The limit keeps a stuck start from
        // hanging the test.
        QElapsedTimer clock;
        clock.start();
        while (view->starting() && clock.elapsed() < limit_ms) QTest::qWait(20);
        // True says the start is over, not that it succeeded; the tests check the session's engine
        // for that.
        return !view->starting();
    }

    // The order of these members matters: settings_path is built from the folder, and the view is
    // declared after the window and the session, so it is destroyed before them.
    testing::TempFolder folder;
    fs::path settings_path = folder.path() / SETTINGS_FILE_NAME;
    QWidget window;
    DeliveredEngines delivered;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<EnginesView> view;
    // The latest status text, overwritten by each new one, so a test reads it right after the step
    // it checks.
    std::string status;
    std::string box_text;
};

// The fake engine's rows: Hash, Skill Level, Clear Hash, Ponder, Style, Book File, OwnBook, Debug Log File.
constexpr std::size_t HASH_ROW = 0, CLEAR_HASH_ROW = 2, PONDER_ROW = 3, BOOK_FILE_ROW = 5;

TEST_F(EnginesViewTest, ASlowStartKeepsTheWindowMovingThenTheEngineTakesOver) {
    // Set before the engine is started, so that the new process finds it in its environment. The
    // 1500 ms leave time to watch the window.
    const testing::ScopedEnv delay("FAKE_ENGINE_UCIOK_DELAY_MS", "1500");
    const auto old_engine = session->engine().adapter;
    // The `true` asks for the engine to be remembered as the standard one, which the last check
    // reads back from the settings.
    view->activate_engine(fake_engine("normal"), true);
    StartingEngineWindow* notice = view->starting_window();
    // The window is there as soon as activate_engine() returns, which shows that the call does not
    // wait for the engine.
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), STARTING_TEXT);
    EXPECT_TRUE(notice->isVisible());
    const int dots_before = notice->dots();
    // Two ticks and a little more, so that the dots have moved at least once. This wait has to
    // stay shorter than the delay of 1500 ms, or the window would be gone before the next check.
    QTest::qWait(2 * STARTING_NOTICE_TICK_MS + 50);
    // Asked for again rather than through `notice`, which would dangle if the start had already
    // ended.
    ASSERT_TRUE(view->starting_window()) << "the engine is still starting";
    EXPECT_NE(view->starting_window()->dots(), dots_before) << "the dots move while the engine starts";
    ASSERT_TRUE(wait_for_start());
    EXPECT_FALSE(view->starting_window());
    EXPECT_EQ(session->engine().path, fake_engine("normal"));
    EXPECT_NE(session->engine().adapter, old_engine);
    // With no saved entry the status shows the file name, in capitals.
    EXPECT_EQ(status, "ENGINE: FAKE_ENGINE_NORMAL");
    EXPECT_EQ(read_engine_config(settings_path)["standard_engine_path"], fake_engine("normal").string());
}

TEST_F(EnginesViewTest, AFailedStartShowsItsBoxAndTheOldEnginePlaysOn) {
    const auto old_engine = session->engine().adapter;
    struct Case {
        fs::path file;
        const char* title;
    };
    // Two ways to fail with different titles: a program that runs but does not complete the UCI
    // start, and a path where there is no file.
    const Case cases[] = {{fake_engine("exit_nonzero"), "INVALID UCI ENGINE"}, {folder.path() / "missing", "ENGINE ERROR"}};
    for (const Case& c : cases) {
        std::string title;
        testing::when_shown<ConsoleDialog>([&](ConsoleDialog& box) {
            title = box.findChild<QLabel*>("title")->text().toStdString();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        view->activate_engine(c.file);
        // Waits for the title and not for starting(), since the box is what this test is about.
        // The handler fills `title` while qWait() turns the event loop.
        QElapsedTimer clock;
        clock.start();
        while (title.empty() && clock.elapsed() < 60000) QTest::qWait(20);
        EXPECT_EQ(title, c.title) << c.file;
        // The session still holds the same adapter, so the failed start did not replace it.
        EXPECT_EQ(session->engine().adapter, old_engine);
    }
}

TEST_F(EnginesViewTest, SavedEnginesGetTheirOptionsAndBareFilesTheirRememberedValues) {
    Json settings = Json::object();
    // Remembered under the engine's path, so starting the bare file is expected to set Hash to 32.
    remember_uci_options(settings, fake_engine("normal"), Json{{"Hash", 32}});
    write_engine_config(settings_path, settings);
    view->activate_engine(fake_engine("normal"));
    ASSERT_TRUE(wait_for_start());
    EXPECT_EQ(session->engine().adapter->applied_options(), (AppliedOptions{{"Hash", 32LL}}));

    // The same file as above with its own Hash of 2. The entry's value has to win over the 32
    // remembered for the bare file.
    const EngineSpec saved{fake_engine("normal").string(), "Tiny hash", Json{{"Hash", 2}}, false};
    view->activate_engine(saved.path, false, saved);
    ASSERT_TRUE(wait_for_start());
    EXPECT_EQ(session->engine().adapter->applied_options(), (AppliedOptions{{"Hash", 2LL}}));
    // A saved engine is announced by its entry's name and not by its file name.
    EXPECT_EQ(status, "ENGINE: TINY HASH");
    EXPECT_FALSE(read_engine_config(settings_path).contains("standard_engine_name")) << "not remembered unasked";
}

TEST_F(EnginesViewTest, BookGoesToTheEngineOrExplainsWhyNot) {
    testing::TempFolder books;
    const fs::path not_a_book = books.path() / "junk.bin";
    std::ofstream(not_a_book) << "this is no book";
    // Stands in for the system's file dialog, which a test could not answer. The lambda refers to
    // locals, so it is used only while this test runs.
    view->set_file_chooser([&](const FileQuestion& question) {
        EXPECT_EQ(question.title, "SELECT OPENING BOOK");
        return std::optional(not_a_book);
    });
    std::string title;
    // The box opens inside select_opening_book(), so its handler has to be ready beforehand.
    testing::when_open<ConsoleDialog>([&](ConsoleDialog& box) {
        title = box.findChild<QLabel*>("title")->text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    view->select_opening_book();
    EXPECT_EQ(title, "BOOK ERROR");

    // Stockfish has no book file option: the adapter's own words in an information box.
    const fs::path text_book = books.path() / "lines.txt";
    // A readable book this time, so the question gets past the file check and reaches the engine,
    // which is still the one from SetUp.
    std::ofstream(text_book) << "e2e4\n";
    view->set_file_chooser([&](const FileQuestion&) { return std::optional(text_book); });
    std::string message;
    testing::when_open<ConsoleDialog>([&](ConsoleDialog& box) {
        message = box.findChild<QLabel*>("message")->text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    view->select_opening_book();
    EXPECT_EQ(message, "This engine does not advertise a configurable opening-book file option.");
}

TEST_F(EnginesViewTest, UciOptionsApplySendsWhatChangedAndRemembersEveryValueForTheFile) {
    use_fake_engine();
    work_uci_options([](UciOptionsDialog& dialog) {
        // Two of the eight rows change, which is where the 2 in the status text comes from.
        dialog.set_value(HASH_ROW, 64LL);
        dialog.set_value(PONDER_ROW, true);
        QTest::mouseClick(dialog.key("APPLY"), Qt::LeftButton);
    });
    // Holds the changed values alone; options left at their defaults are not sent to the engine.
    EXPECT_EQ(session->engine().adapter->applied_options(), (AppliedOptions{{"Hash", 64LL}, {"Ponder", true}}));
    EXPECT_EQ(status, "UCI OPTIONS: 2 CHANGED");
    // What is remembered differs from what was sent: seven of the eight rows are stored under the
    // file's path, including untouched ones such as Style.
    const Json remembered = saved_uci_options(read_engine_config(settings_path), fake_engine("normal"));
    EXPECT_EQ(remembered.size(), 7u) << "every value but the button's";
    EXPECT_EQ(remembered["Hash"], 64);
    EXPECT_EQ(remembered["Style"], "Normal");

    // The dialog now opens with the values just applied, so Return finds nothing that differs.
    work_uci_options([](UciOptionsDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_EQ(status, "UCI OPTIONS: NO CHANGE");
}

TEST_F(EnginesViewTest, RefusalsAreListedTogetherAndButtonsAreSentAtOnce) {
    use_fake_engine();
    // Comes before the dialog is opened, because the box with the refusals follows from apply().
    expect_box();
    work_uci_options([](UciOptionsDialog& dialog) {
        // UCI sends one command per line, so a line break in the value would cut the command in
        // two.
        dialog.set_value(BOOK_FILE_ROW, std::string("a\nb"));
        dialog.apply();
    });
    EXPECT_EQ(box_text,
              "UCI OPTIONS: Book File: The value for Book File holds a line break or NUL character, which UCI cannot "
              "carry.");
    // A refused value does not count as a change.
    EXPECT_EQ(status, "UCI OPTIONS: NO CHANGE");

    work_uci_options([](UciOptionsDialog& dialog) {
        QTest::mouseClick(dialog.control(CLEAR_HASH_ROW), Qt::LeftButton);
        // The dialog is cancelled after the click, yet the status reports the button as sent: it
        // does not wait for APPLY.
        dialog.finish(false);
    });
    EXPECT_EQ(status, "UCI: CLEAR HASH SENT");
}

TEST_F(EnginesViewTest, SaveAsEngineAddsASavedEngineThatBecomesTheOneInUse) {
    use_fake_engine();
    std::string proposed;
    work_uci_options([&](UciOptionsDialog& dialog) {
        dialog.set_value(HASH_ROW, 128LL);
        // Set up while UCI OPTIONS is already open, since the prompt appears on top of it during
        // save_as_engine().
        testing::when_shown<TextPromptDialog>([&](TextPromptDialog& prompt) {
            proposed = prompt.field()->text().toStdString();
            QTest::keyClick(prompt.field(), Qt::Key_Return);
        });
        dialog.save_as_engine();
    });
    // The proposal is the file name with " [options]" added, and Return accepts it as it stands.
    EXPECT_EQ(proposed, "fake_engine_normal [options]");
    const auto saved = find(read_engine_config(settings_path), proposed);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->options["Hash"], 128);
    EXPECT_EQ(saved->path, fake_engine("normal").string());
    // The new entry is the one in use as soon as the dialog is done, with no start for the test to
    // wait for.
    EXPECT_EQ(session->engine().entry->name, proposed);
    EXPECT_EQ(session->engine().adapter->applied_options(), (AppliedOptions{{"Hash", 128LL}}));
    EXPECT_EQ(status, "ENGINE SAVED: FAKE_ENGINE_NORMAL [OPTIONS]");

    // A saved engine in use keeps what APPLY sets in its own entry.
    work_uci_options([](UciOptionsDialog& dialog) {
        dialog.set_value(HASH_ROW, 4LL);
        dialog.apply();
    });
    // The change from 128 to 4 has to reach both copies, the entry in the settings file and the
    // one the session holds; otherwise the two would disagree about the engine in use.
    EXPECT_EQ(find(read_engine_config(settings_path), proposed)->options["Hash"], 4);
    EXPECT_EQ(session->engine().entry->options["Hash"], 4);
    EXPECT_FALSE(read_engine_config(settings_path).contains("uci_options")) << "nothing kept for the bare file";

    // The same name again is refused with the library's words, and the dialog stays.
    expect_box();
    work_uci_options([&](UciOptionsDialog& dialog) {
        testing::when_shown<TextPromptDialog>([&](TextPromptDialog& prompt) {
            // Types the taken name over whatever is proposed, so that the clash is certain.
            prompt.field()->setText(QString::fromStdString(proposed));
            QTest::keyClick(prompt.field(), Qt::Key_Return);
        });
        dialog.save_as_engine();
        // Checked inside the handler, while the dialog is still open; the test then has to end it,
        // or open_uci_options() would not return.
        EXPECT_FALSE(dialog.is_finished());
        dialog.finish(false);
    });
    EXPECT_EQ(box_text, "SAVE AS ENGINE: There is already an engine called " + proposed + ".");
}

TEST_F(EnginesViewTest, AThinkingEngineIsSentNoOptionsAndNoBook) {
    // 20000 ms a move keeps the search going well beyond the two attempts below.
    session->set_engine_control({std::string(TIME_PER_MOVE), std::string(TIME_PER_MOVE), 6, 20000, "Club"});
    session->new_game(chess::BLACK);  // the engine opens and thinks for 20 s
    // The test needs a search in progress; without one the options dialog and the file chooser
    // would open instead of the box.
    ASSERT_TRUE(session->engine_search_active());
    const AppliedOptions before = session->engine().adapter->applied_options();
    // Both ways of changing the engine get the same check, wrapped as functions so that one loop
    // can run them.
    for (const auto& open : {std::function<void()>([this] { view->open_uci_options(); }),
                             std::function<void()>([this] { view->select_opening_book(); })}) {
        // Emptied each time, so that the text of the first box cannot pass for the second.
        box_text.clear();
        expect_box();
        open();
        EXPECT_NE(box_text.find("The engine is thinking."), std::string::npos) << box_text;
    }
    // Compared with the values from before, to show that the refusals sent nothing to the engine.
    EXPECT_EQ(session->engine().adapter->applied_options(), before);
}

TEST_F(EnginesViewTest, EngineSettingsPutTheControlInForceAndSaveIt) {
    testing::when_open<EngineSettingsDialog>([](EngineSettingsDialog& dialog) {
        QTest::mouseClick(dialog.control_rows()->mode_button(TIME_PER_MOVE), Qt::LeftButton);
        dialog.apply();
    });
    view->open_engine_settings();
    // The control is checked in three places: in force in the session, named in the status, and
    // written to the settings under "ui".
    EXPECT_EQ(session->engine_control().mode, TIME_PER_MOVE);
    EXPECT_EQ(status, "ENGINE CONTROL: TIME PER MOVE");
    EXPECT_EQ(read_engine_config(settings_path)["ui"]["engine_control"]["mode"], "TIME PER MOVE");

    // UCI OPTIONS (n) goes on to the options of the engine in use.
    bool options_opened = false;
    testing::when_open<EngineSettingsDialog>([&](EngineSettingsDialog& dialog) {
        // Set up from within the settings dialog, because UCI OPTIONS opens only after its key
        // there is clicked.
        testing::when_shown<UciOptionsDialog>([&](UciOptionsDialog& options) {
            options_opened = true;
            options.finish(false);
        });
        // The count in the caption depends on the engine, so the key is found by how its text
        // begins: rfind() with position 0 matches at the very start or not at all.
        for (KeyCap* key : dialog.findChildren<KeyCap*>())
            if (key->text().rfind("UCI OPTIONS (", 0) == 0) QTest::mouseClick(key, Qt::LeftButton);
    });
    view->open_engine_settings();
    EXPECT_TRUE(options_opened);
}

}  // namespace
}  // namespace kx
