// SAVE and OPEN with a real session and real files: the game written as PGN, a game read back as a
// replay that the keys step through, a position file, and the error boxes.

#include "gui/games/games_view_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <fstream>

#include "core/chess/fen.h"
#include "core/game/game_session.h"
#include "support/file_text.h"
#include "support/open_dialog.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"
#include "ui/games/play_from_here_dialog.h"

namespace kx {
namespace {

TEST_F(GamesViewTest, SaveWritesThePgnAndNamesTheFile) {
    const fs::path file = folder.path() / "my game.pgn";
    const FileQuestion asked = save_to(file);
    EXPECT_EQ(asked.title, "SAVE CHESS GAME");
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.default_suffix, "pgn");
    // Searching backwards from position 0 can match only at the very start, so 0 means the filter
    // list begins with this text. What follows "All files (" is left open.
    EXPECT_EQ(asked.filters.rfind("Portable Game Notation (*.pgn);;All files (", 0), 0u);
    // The 13 characters are the 11 of the Event tag, the line break and the bracket that opens the
    // next tag.
    EXPECT_EQ(testing::read_text(file).substr(0, 13), "[Event \"?\"]\n[");
    EXPECT_EQ(status, "GAME SAVED: MY GAME.PGN");
}

TEST_F(GamesViewTest, CancelWritesNothingAndAnUnwritableFileSaysSo) {
    (void)save_to(std::nullopt);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(status, "");

    // The handler has to be in place before the SAVE that raises the box. The folder in the path
    // does not exist, so the file cannot be created, and the status must stay empty rather than
    // report a save.
    std::string box;
    testing::when_open<ConsoleDialog>([&](ConsoleDialog& dialog) {
        box = dialog.findChild<QLabel*>("title")->text().toStdString();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    (void)save_to(folder.path() / "no such folder" / "game.pgn");
    EXPECT_EQ(box, "SAVE ERROR");
    EXPECT_EQ(status, "");
}

TEST_F(GamesViewTest, AnOpenedGameIsAReplayAtItsEndThatTheKeysStepThrough) {
    EXPECT_EQ(open("mate.pgn", "[White \"Fool\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n"), "");
    EXPECT_EQ(status, "GAME OPENED: MATE.PGN");
    // Positions count half-moves: f3, e5, g4 and Qh4# make 4, and an opened game stands after the
    // last of them.
    EXPECT_EQ(session.replay_position(), 4);
    EXPECT_EQ(session.game_headers().at("White"), "Fool");
    EXPECT_TRUE(session.game().game_over);
    view.step_replay(-1);
    EXPECT_EQ(session.replay_position(), 3);
    // The first eight characters of the FEN are the eighth rank. With Qh4# taken back the queen
    // stands on d8 again; after the move the rank would read "rnb1kbnr".
    EXPECT_EQ(chess::write_fen(session.game().board).substr(0, 8), "rnbqkbnr") << "Black's queen is home again";
    // After three half-moves it is Black's turn and h7-h6 would be a legal move, so the refusal
    // comes from the replay and not from the rules.
    EXPECT_FALSE(session.human_move(chess::H7, chess::H6, "")) << "a replay is not played on";
    view.jump_replay(0);
    EXPECT_EQ(session.replay_position(), 0);
    view.step_replay(-1);
    EXPECT_EQ(session.replay_position(), 0) << "the start is the start";
    view.jump_replay(std::nullopt);
    EXPECT_EQ(session.replay_position(), 4);

    session.new_game(chess::WHITE);
    ASSERT_TRUE(session.human_move(chess::E2, chess::E4, ""));
    view.step_replay(-1);
    // The position is an optional, so this asks whether there is a replay at all. A replay
    // standing at 0 would still count as true.
    EXPECT_FALSE(session.replay_position()) << "a live game's keys do nothing";
}

TEST_F(GamesViewTest, PlayFromHereDropsTheLaterMovesAndPlaysOnAgainstTheEngine) {
    (void)open("mate.pgn", "1. f3 e5 2. g4 Qh4# 0-1\n");
    // Position 2 is after 1. f3 e5, so g4 and Qh4# are the moves to be dropped.
    view.jump_replay(2);
    testing::when_open<PlayFromHereDialog>([](PlayFromHereDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "PLAY FROM HERE");
        dialog.sides()->button(chess::BLACK)->click();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    view.open_play_from_here();
    EXPECT_FALSE(session.replay_position());
    EXPECT_EQ(session.game().move_history, (std::vector<std::string>{"f2f3", "e7e5"})) << "the rest goes for good";
    EXPECT_EQ(session.game().san_history.size(), 2u);
    EXPECT_EQ(session.user_side(), chess::BLACK);
    EXPECT_EQ(session.play_mode(), PlayMode::human_vs_engine);
    // The mate was among the dropped moves, so the game has to be open again.
    EXPECT_FALSE(session.game().game_over);
}

TEST_F(GamesViewTest, APositionFileStartsAGameAndBadFilesChangeNothing) {
    // The upper-case suffix must be recognised, the lines starting with # and ; passed over, and
    // the fields missing after the board filled in as "w - - 0 1".
    EXPECT_EQ(open("study.FEN", "# a study\n; from a book\n4k3/8/8/8/8/8/4P3/4K3\n"), "");
    EXPECT_EQ(status, "POSITION OPENED: STUDY.FEN");
    EXPECT_EQ(session.game().initial_fen, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_FALSE(session.replay_position());

    struct Case {
        const char* name;
        const char* text;
        const char* box;
    };
    const Case cases[] = {
        {"empty.pgn", "no game here", "OPEN ERROR: The file does not contain a readable PGN game."},
        {"kings.fen", "8/8/8/8/8/8/8/8 w - - 0 1\n",
         "POSITION: The position is not legal (a king of each side, no king "
         "in check on the side not to move)."},
    };
    // The cases run on the game that study.FEN started, so its starting position shows whether a
    // refused file touched the session. The third argument tells open() to expect a box.
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.name, c.text, true), c.box);
        EXPECT_EQ(session.game().initial_fen, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1") << c.name << " changed the game";
    }
    EXPECT_EQ(open("nothing.epd", "\n", true).rfind("OPEN ERROR: No FEN or EPD position found", 0), 0u);
}

}  // namespace
}  // namespace kx
