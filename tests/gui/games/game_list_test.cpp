// OPEN on a file of many games: the list comes up, filters by player and opens the chosen game; a
// file of one game opens at once; CANCEL leaves the game on the board as it was.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include "gui/games/games_view_fixture.h"
#include "ui/games/game_list_dialog.h"
#include "ui/games/game_list_model.h"
#include "ui/key_cap.h"

namespace kx {
namespace {

// The first game spells its Black player with the single byte FC, which is Latin-1 and not valid
// UTF-8. The second has no Date, and the third ends in mate after four half-moves.
const std::string COLLECTION =
    "[Event \"Club\"]\n[Date \"1999.01.01\"]\n[White \"Adams\"]\n[Black \"M\xFCller\"]\n[Result \"1-0\"]\n\n1. e4 "
    "1-0\n\n"
    "[Event \"Club\"]\n[White \"Brown\"]\n[Black \"Clark\"]\n[Result \"0-1\"]\n\n1. d4 d5 0-1\n\n"
    "[Event \"Open\"]\n[White \"Mueller\"]\n[Black \"Adams\"]\n[Result \"*\"]\n\n1. f3 e5 2. g4 Qh4# *\n";

using GameListTest = GamesViewTest;

TEST_F(GameListTest, AFileOfManyGamesListsThemAndOpensTheOneChosen) {
    // The handler must be in place before open(), because the list is shown and answered while
    // open() is still running.
    testing::when_shown<GameListDialog>([&](GameListDialog& dialog) {
        wait_until_read(dialog);
        EXPECT_EQ(dialog.windowTitle(), "CHOOSE A GAME");
        EXPECT_EQ(dialog.findChild<QLabel*>("heading")->text(), "GAMES IN CLUB.PGN");
        GameListModel& model = *dialog.model();
        EXPECT_EQ(model.rowCount(), 3);
        // The byte FC has become the two UTF-8 bytes C3 BC, so the name was decoded and not passed
        // on raw.
        EXPECT_EQ(model.index(0, GameListModel::BLACK).data().toString().toStdString(), "M\xC3\xBCller");
        EXPECT_EQ(model.index(0, GameListModel::DATE).data().toString(), "1999.01.01");
        EXPECT_EQ(dialog.table()->currentIndex().row(), 0) << "Return opens the first game";
        // Finds only the first game: Mueller, written with "ue", does not contain the umlaut.
        dialog.player_filter()->setText("m\xC3\xBC");
        EXPECT_EQ(model.rowCount(), 1);
        // Adams is White in the first game and Black in the third, so row 1 of the filtered list
        // is the third game. Opening it shows that the row is translated to the right game, not
        // used as an index into the file.
        dialog.player_filter()->setText("ada");
        ASSERT_EQ(model.rowCount(), 2);
        dialog.table()->selectRow(1);
        QTest::keyClick(dialog.table(), Qt::Key_Return);
    });
    (void)open("club.pgn", COLLECTION);
    EXPECT_EQ(status, "GAME OPENED: CLUB.PGN");
    EXPECT_EQ(session.game_headers().at("White"), "Mueller");
    EXPECT_EQ(session.game().move_history.size(), 4u);
    // The game opens at its end, after all four half-moves.
    EXPECT_EQ(session.replay_position(), 4);
}

TEST_F(GameListTest, ADoubleClickOpensTheRow) {
    testing::when_shown<GameListDialog>([](GameListDialog& dialog) {
        wait_until_read(dialog);
        QTableView& table = *dialog.table();
        const QPointF at = table.visualRect(dialog.model()->index(1, GameListModel::WHITE)).center();
        // Qt delivers a double click as press, release, double click, release. The events go to
        // the viewport, which is the widget that receives the mouse in a table view.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The buttons argument holds those still down after the event, so it is empty for a
            // release.
            const bool held = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, table.viewport()->mapToGlobal(at), Qt::LeftButton,
                              held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(table.viewport(), &event);
        }
    });
    (void)open("club.pgn", COLLECTION);
    EXPECT_EQ(session.game_headers().at("White"), "Brown");
}

TEST_F(GameListTest, CancelLeavesTheGameOnTheBoard) {
    // Puts a move on the board first, so that a cancelled OPEN has something it could wrongly
    // replace.
    ASSERT_TRUE(session.human_move(chess::E2, chess::E4, ""));
    testing::when_shown<GameListDialog>([](GameListDialog& dialog) { dialog.key("CANCEL")->invoke(); });
    (void)open("club.pgn", COLLECTION);
    EXPECT_EQ(session.game().move_history, (std::vector<std::string>{"e2e4"}));
    EXPECT_EQ(status, "");
}

TEST_F(GameListTest, CancelWhileALongFileIsStillReadSaysNothing) {
    const fs::path file = folder.path() / "huge.pgn";
    std::ofstream(file).close();
    // The zeros hold no games, so the list stays empty, and the size keeps the reading under way
    // when CANCEL comes.
    fs::resize_file(file, std::uintmax_t(1) << 30);  // a gigabyte of zeros, sparse on disk
    std::string box;
    QTimer boxes;  // answers any box, which must not come
    QObject::connect(&boxes, &QTimer::timeout, [&box] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<ConsoleDialog*>(widget); dialog && dialog->isVisible()) {
                // Records the text and closes the box, so an unexpected one fails the check below
                // instead of holding up the test.
                box = dialog->findChild<QLabel*>("message")->text().toStdString();
                QTest::keyClick(dialog, Qt::Key_Return);
            }
    });
    boxes.start(20);
    testing::when_shown<GameListDialog>([](GameListDialog& dialog) {
        EXPECT_EQ(dialog.model()->rowCount(), 0);
        EXPECT_TRUE(dialog.progress_bar()->isVisible());
        dialog.key("CANCEL")->invoke();
    });
    (void)open_file(file);
    // Gives the 20 ms timer several more turns, to catch a box that comes only after open_file()
    // has returned.
    QTest::qWait(100);
    EXPECT_EQ(box, "");
    EXPECT_EQ(status, "");
}

TEST_F(GameListTest, AFileOfOneGameOpensWithoutAList) {
    (void)open("one.pgn", "[White \"Solo\"]\n\n1. e4 e5 *\n");
    EXPECT_EQ(status, "GAME OPENED: ONE.PGN");
    EXPECT_EQ(session.game_headers().at("White"), "Solo");
    // Looks through the top-level windows for a game list that is still showing.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<GameListDialog*>(widget) && widget->isVisible());
}

TEST_F(GameListTest, TheLastGameOfALargeFileIsFoundByItsPlayer) {
    std::string text;
    // The numbers end at 149999, so the filter "W149999" can match no game but the last.
    for (int i = 0; i < 150000; ++i) text += "[White \"W" + std::to_string(i) + "\"]\n[Black \"B\"]\n\n1. e4 e5 *\n\n";
    testing::when_shown<GameListDialog>([&](GameListDialog& dialog) {
        dialog.player_filter()->setText("W149999");  // while the file may still be read
        wait_until_read(dialog);
        // The end of reading does not mean the end of filtering: the filter may still have games
        // to go through, so it gets its own wait of up to 20 seconds before the rows are counted.
        QElapsedTimer waited;
        waited.start();
        while (!dialog.model()->filter_caught_up() && waited.elapsed() < 20000) QTest::qWait(10);
        ASSERT_EQ(dialog.model()->rowCount(), 1);
        EXPECT_EQ(dialog.findChild<QLabel*>("game_count")->text(), "1 OF 150000 GAMES");
        // Return goes to the dialog itself with no row chosen by the test, so the single match
        // must open by default.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    (void)open("big.pgn", text);
    EXPECT_EQ(session.game_headers().at("White"), "W149999");
}

}  // namespace
}  // namespace kx
