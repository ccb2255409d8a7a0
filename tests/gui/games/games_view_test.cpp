// SAVE with a real session and real files: the game written as PGN, the status that names the file,
// and the error box when the file cannot be written.

#include "ui/games/games_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include "core/game/game_session.h"
#include "support/file_text.h"
#include "support/open_dialog.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class GamesViewTest : public ::testing::Test {
protected:
    GamesViewTest() : session(SessionEngine{}, std::nullopt), view(&window, session, [this](const std::string& text) {
                          status = text;
                      }) {
        session.set_play_mode(PlayMode::human_vs_human);
        session.new_game(chess::WHITE);
    }
    // SAVE answered with `file`; what the file chooser was asked.
    FileQuestion save_to(std::optional<fs::path> file) {
        FileQuestion asked;
        view.set_file_chooser([&asked, file](const FileQuestion& question) {
            asked = question;
            return file;
        });
        view.save_game();
        return asked;
    }

    testing::TempFolder folder;
    QWidget window;
    GameSession session;
    GamesView view;
    std::string status;
};

TEST_F(GamesViewTest, SaveWritesThePgnAndNamesTheFile) {
    const fs::path file = folder.path() / "my game.pgn";
    const FileQuestion asked = save_to(file);
    EXPECT_EQ(asked.title, "SAVE CHESS GAME");
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.default_suffix, "pgn");
    EXPECT_EQ(asked.filters.rfind("Portable Game Notation (*.pgn);;All files (", 0), 0u);
    EXPECT_EQ(testing::read_text(file).substr(0, 13), "[Event \"?\"]\n[");
    EXPECT_EQ(status, "GAME SAVED: MY GAME.PGN");
}

TEST_F(GamesViewTest, CancelWritesNothingAndAnUnwritableFileSaysSo) {
    (void)save_to(std::nullopt);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(status, "");

    std::string box;
    testing::when_open<ConsoleDialog>([&](ConsoleDialog& dialog) {
        box = dialog.findChild<QLabel*>("title")->text().toStdString();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    (void)save_to(folder.path() / "no such folder" / "game.pgn");
    EXPECT_EQ(box, "SAVE ERROR");
    EXPECT_EQ(status, "");
}

}  // namespace
}  // namespace kx
