// SETUP with a real session, the real POSITION SETUP window and the real clipboard: editing through
// the window's keys and the board's events, the boxes of every refusal, START and the two ways of
// cancelling (CANCEL and closing the window).

#include "ui/setup/setup_view.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <fstream>

#include "core/chess/fen.h"
#include "core/game/game_session.h"
#include "render/piece_assets.h"
#include "support/open_dialog.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/engine_control_rows.h"
#include "ui/play/time_control_menu.h"
#include "ui/setup/position_setup_window.h"

namespace kx {
namespace {

using namespace chess;

// Joins a real session to the view without the main window. The fixture plays the window's part:
// the view asks for a redraw through its hook, and drain() then passes on the session's events and
// tells the view that the board was redrawn.
class SetupViewTest : public ::testing::Test {
protected:
    SetupViewTest()
        : session(SessionEngine{}, std::nullopt),
          view(&window, session, pieces, SetupView::Hooks{[this] { drain(); }, {}}) {
        // With two humans no engine starts, and the tests can move for either side.
        session.set_play_mode(PlayMode::human_vs_human);
        session.new_game(WHITE);
        drain();
    }
    // What the window's redraw would do: keep the statuses, then let the view follow the board.
    void drain() {
        // Taking the events empties the queue, so each one is seen once. If several statuses are
        // waiting, the last one stays, as it would on a status line.
        for (const SessionEvent& event : session.take_events())
            if (event.kind == SessionEvent::Kind::status) status = event.text;
        view.board_redrawn();
    }
    // Setup must be active, since the window exists only during it.
    PositionSetupWindow& palette() {
        EXPECT_NE(view.palette(), nullptr);
        return *view.palette();
    }
    // Finds the key by its caption and runs its command without the mouse.
    void press_key(const char* caption) {
        KeyCap* key = palette().key(caption);
        ASSERT_NE(key, nullptr) << caption;
        key->invoke();
    }
    // Runs `act` expecting a console box; its title and message.
    std::string box_after(const std::function<void()>& act) {
        // The watcher is set up before the action, because the box opens inside it and holds it
        // until Return is pressed. The result reads "title: message", and stays empty if no box
        // came.
        std::string box;
        testing::when_open<ConsoleDialog>([&](ConsoleDialog& dialog) {
            box = dialog.findChild<QLabel*>("title")->text().toStdString() + ": " +
                  dialog.findChild<QLabel*>("message")->text().toStdString();
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        act();
        return box;
    }
    void play(Square from, Square to) {
        ASSERT_TRUE(session.human_move(from, to, ""));
        drain();
    }

    // The view points to the window, the session and the pieces, so it is declared after them: it
    // is built later and destroyed sooner.
    testing::TempFolder folder;
    QWidget window;
    PieceTheme pieces;
    GameSession session;
    SetupView view;
    std::string status;
};

TEST_F(SetupViewTest, SetupOpensOneWindowThatFollowsTheBoard) {
    view.enter_setup_mode();
    ASSERT_NE(view.palette(), nullptr);
    EXPECT_EQ(palette().windowTitle(), "POSITION SETUP");
    EXPECT_FALSE(palette().isModal());
    EXPECT_EQ(status, "POSITION SETUP: DRAG PIECES");
    PositionSetupWindow* first = view.palette();
    view.enter_setup_mode();
    EXPECT_EQ(view.palette(), first) << "a second SETUP raises the same window";

    // Placing takes two steps: the key picks the piece, then a press on the board sets it down.
    palette().piece_key(WHITE_QUEEN)->invoke();
    EXPECT_EQ(status, "SETUP: PLACE WHITE QUEEN");
    view.board_pressed(E4);
    EXPECT_EQ(session.game().board.piece_on(E4), WHITE_QUEEN);
    EXPECT_EQ(palette().fen_text(), write_fen(session.game().board)) << "the FEN field follows the board";

    // A right press removes the piece. Without the h1 rook White cannot castle on the king's side,
    // so that switch goes off and grey while the queen's side keeps its right.
    view.board_right_pressed(H1);
    EXPECT_FALSE(palette().castling_switch(WHITE, true)->isEnabled());
    EXPECT_FALSE(palette().castling_switch(WHITE, true)->isChecked());
    EXPECT_TRUE(palette().castling_switch(WHITE, false)->isChecked());

    press_key("CLEAR BOARD");
    EXPECT_EQ(status, "POSITION SETUP: EMPTY BOARD");
    EXPECT_FALSE(palette().castling_switch(BLACK, false)->isEnabled());
    // The rights lost by clearing the board must come back with the start position.
    press_key("START POSITION");
    EXPECT_TRUE(palette().castling_switch(BLACK, false)->isChecked());
}

TEST_F(SetupViewTest, PositionsFromTheFieldTheClipboardAndAFile) {
    view.enter_setup_mode();
    // Typing alone changes nothing; the text is read when Return is pressed.
    palette().fen_field()->setText("not a position");
    const std::string box = box_after([this] { QTest::keyClick(palette().fen_field(), Qt::Key_Return); });
    // Finding the text at index 0 means that the message starts with it; what follows is left
    // open.
    EXPECT_EQ(box.rfind("FEN: No FEN or EPD position found", 0), 0u) << box;

    // Only the first line counts. An EPD record has no move counters, so the board's FEN ends in
    // the defaults 0 and 1.
    QGuiApplication::clipboard()->setText("8/8/8/8/8/2k5/8/K7 b - - bm Kb3;\nsecond line");
    press_key("PASTE");
    EXPECT_EQ(write_fen(session.game().board), "8/8/8/8/8/2k5/8/K7 b - - 0 1") << "the EPD's operations are dropped";
    EXPECT_EQ(status, "POSITION SETUP: FEN FROM THE CLIPBOARD");
    EXPECT_TRUE(palette().turn_choice()->button(BLACK)->isChecked());

    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(box_after([this] { press_key("PASTE"); }).rfind("PASTE FEN: The clipboard holds no FEN or EPD position.\n", 0),
              0u);

    // The field now differs from the board, since Return was not pressed. That shows which of the
    // two COPY takes.
    palette().fen_field()->setText("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    press_key("COPY");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "8/8/8/8/8/2k5/8/K7 b - - 0 1")
        << "COPY copies the board, not the field";
    EXPECT_EQ(status, "FEN COPIED TO THE CLIPBOARD");

    const std::filesystem::path file = folder.path() / "study.epd";
    // The loader has to skip the comment line and read the position after it. The temporary stream
    // closes the file before it is loaded.
    std::ofstream(file) << "# a study\n4k3/8/8/8/8/8/4P3/4K3 w - - id \"pawn\";\n";
    // Stands in for the system's file dialog, which a test could not answer.
    view.set_file_chooser([file](const FileQuestion& question) {
        EXPECT_EQ(question.title, "LOAD POSITION");
        return std::optional(file);
    });
    press_key("LOAD FILE");
    EXPECT_EQ(write_fen(session.game().board), "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(status, "POSITION SETUP: STUDY.EPD");

    // The chooser returns a path as if the user had picked it, but no such file exists, so the
    // load itself has to fail.
    view.set_file_chooser([this](const FileQuestion&) { return std::optional(folder.path() / "missing.fen"); });
    EXPECT_EQ(box_after([this] { press_key("LOAD FILE"); }).rfind("LOAD POSITION: ", 0), 0u);
    EXPECT_EQ(write_fen(session.game().board), "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1") << "a failed load changes nothing";
}

TEST_F(SetupViewTest, StartRefusesWhatCannotBePlayedAndThenBegins) {
    view.enter_setup_mode();
    // The king on e1 stays, so White now has two kings and the position is refused.
    palette().piece_key(WHITE_KING)->invoke();
    view.board_pressed(A3);
    EXPECT_EQ(box_after([this] { press_key(START_PLAYING_KEY); }),
              "POSITION SETUP: The position is not legal. Include exactly one king for each side and correct the "
              "board before starting play.");
    // A refusal keeps setup open, so the next step repairs the board in the same window.
    EXPECT_TRUE(view.active());

    view.board_right_pressed(A3);
    palette().clock_menu()->set_value(std::string(NO_CLOCK));
    // The board is fine again, but an engine that lives on the game clock cannot play without one.
    palette().control_rows()->select_mode(GAME_CLOCK);
    EXPECT_EQ(box_after([this] { press_key(START_PLAYING_KEY); }),
              "POSITION SETUP: Select a game clock when using GAME CLOCK engine control.");
    EXPECT_TRUE(view.active());

    // A fixed depth needs no clock, so this alone removes the reason for the refusal.
    palette().control_rows()->select_mode(FIXED_DEPTH);
    palette().human_side_choice()->button(BLACK)->click();
    EXPECT_EQ(status, "SETUP: PLAYING AS BLACK");
    press_key(START_PLAYING_KEY);
    EXPECT_FALSE(view.active());
    EXPECT_EQ(view.palette(), nullptr) << "the window closes";
    EXPECT_EQ(session.user_side(), BLACK);
    EXPECT_EQ(session.engine_control().mode, FIXED_DEPTH);
    EXPECT_EQ(session.game().status, GameStatus::position_ready);
}

TEST_F(SetupViewTest, CancelAndClosingTheWindowPutTheGameBack) {
    // A move is played first, so that cancelling has to bring back the history as well as the
    // position.
    play(E2, E4);
    const std::string before = session.game().fen();
    for (const bool close_window : {false, true}) {
        view.enter_setup_mode();
        press_key("CLEAR BOARD");
        if (close_window)
            palette().close();
        else
            press_key("CANCEL");
        EXPECT_FALSE(view.active()) << close_window;
        EXPECT_EQ(session.game().fen(), before) << close_window;
        EXPECT_EQ(session.game().move_history, std::vector<std::string>{"e2e4"}) << close_window;
        // The window is deleted later through the event queue. The deletion is run here by hand,
        // because no event loop does it in this test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view.palette(), nullptr) << close_window;
    }

    view.enter_setup_mode();
    // The new game starts behind the view's back; the view notices only in drain(), when it
    // follows the board.
    session.new_game(WHITE);
    drain();
    EXPECT_EQ(view.palette(), nullptr) << "a new game ends setup and its window";
    EXPECT_EQ(session.game().fen(), write_fen(Board()));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

using namespace chess;

// A screen too low for the whole window: the rows scroll inside the limit and the keys still work.
TEST(PositionSetupWindowTest, RowsScrollOnALowScreen) {
    // The window is built here directly from its content and commands, without the view or a
    // session. Both sizes are worked out for a screen 600 pixels high.
    PieceTheme pieces;
    SetupWindowContent content;
    content.sizes = setup_palette_sizes(600);
    content.height_limit = setup_palette_height_limit(600);
    bool started = false;
    SetupWindowCommands commands;
    commands.start = [&started] { started = true; };
    PositionSetupWindow window(nullptr, pieces, content, commands);
    // Lets the layout settle, so that the height checked below is the one the window would really
    // take.
    window.adjustSize();
    EXPECT_TRUE(content.sizes.compact);
    EXPECT_LE(window.height(), content.height_limit);
    EXPECT_NE(window.findChild<QScrollArea*>("scrolling_rows"), nullptr);
    EXPECT_NE(window.findChild<ConsoleScrollbar*>(), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("help"), nullptr) << "no help line when compact";
    ASSERT_NE(window.piece_key(BLACK_KING), nullptr);
    window.key(START_PLAYING_KEY)->invoke();
    EXPECT_TRUE(started);
}

}  // namespace
}  // namespace kx
