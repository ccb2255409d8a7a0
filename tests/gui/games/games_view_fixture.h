#pragma once
// A real session and its games view over a test folder: SAVE and OPEN answered with files of the
// test's own, the console box that follows read back, and the game list read to its end.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <fstream>

#include "core/game/game_session.h"
#include "support/open_dialog.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"
#include "ui/games/game_list_dialog.h"
#include "ui/games/games_view.h"

namespace kx {

namespace fs = std::filesystem;

class GamesViewTest : public ::testing::Test {
protected:
    GamesViewTest()
        : session(SessionEngine{}, std::nullopt),
          view(&window, session,
               GamesView::Hooks{[this](const std::string& text) { status = text; },
                                [this] {
                                    for (const SessionEvent& event : session.take_events())
                                        if (event.kind == SessionEvent::Kind::status) status = event.text;
                                }}) {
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

    // OPEN answered with a file of `text` called `name`; with `box`, the title and text of the box
    // that must follow.
    std::string open(const std::string& name, const std::string& text, bool box_expected = false) {
        const fs::path file = folder.path() / name;
        std::ofstream(file, std::ios::binary) << text;
        return open_file(file, box_expected);
    }
    std::string open_file(const fs::path& file, bool box_expected = false) {
        view.set_file_chooser([file](const FileQuestion&) { return std::optional(file); });
        std::string box;
        if (box_expected) answer_box(box);
        view.open_game();
        return box;
    }
    // The next console box is answered with Return; `box` gets its title and text.
    static void answer_box(std::string& box) {
        testing::when_shown<ConsoleDialog>([&box](ConsoleDialog& dialog) {
            box = dialog.findChild<QLabel*>("title")->text().toStdString() + ": " +
                  dialog.findChild<QLabel*>("message")->text().toStdString();
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
    }

    testing::TempFolder folder;
    QWidget window;
    GameSession session;
    GamesView view;
    std::string status;
};

// The game list shows as soon as two games are listed; the rest may still be coming.
inline void wait_until_read(GameListDialog& dialog) {
    QElapsedTimer waited;
    waited.start();
    while (!dialog.progress_bar()->isHidden() && waited.elapsed() < 20000) QTest::qWait(10);
    ASSERT_TRUE(dialog.progress_bar()->isHidden()) << "the bar goes when the file is read";
}

}  // namespace kx
