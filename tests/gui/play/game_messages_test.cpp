/*
 * Checks the title and text of the boxes shown when a game ends, by opening each one, copying its
 * labels and closing it with Enter.
 */
#include "ui/play/game_messages.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "support/open_dialog.h"
#include "ui/console_dialog.h"

namespace kx {
namespace {

// Both texts stay empty if no box opens, and the comparisons then fail.
struct Shown {
    std::string title, message;
};

// Shows the box `show` opens and closes it with Enter.
Shown _shown(const std::function<void()>& show) {
    Shown shown;
    // Has to come before show(), which may not return while the box is open. The handler writes
    // into the local result, still alive at that point.
    testing::when_open<ConsoleDialog>([&shown](ConsoleDialog& box) {
        shown.title = box.findChild<QLabel*>("title")->text().toStdString();
        shown.message = box.findChild<QLabel*>("message")->text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    show();
    return shown;
}

TEST(GameMessages, ResignationAndCheckmateBoxes) {
    // The checkmate boxes put the opponent's name in capitals, while the resignation box keeps it
    // as given.
    const struct {
        std::function<void()> show;
        const char* title;
        const char* message;
    } cases[] = {
        {[] { show_resigned(nullptr, "Vantrosk", "fixed depth 6"); }, "GAME RESIGNED",
         "You resigned against Vantrosk using fixed depth 6."},
        {[] { show_checkmate(nullptr, true, "Quellon", "Club level"); }, "CONGRATULATIONS",
         "Congratulations! You beat QUELLON\nusing Club level.\n\nWell played!"},
        {[] { show_checkmate(nullptr, false, "Treva96", "5 min / game"); }, "GAME OVER",
         "TREVA96 won using 5 min / game."},
    };
    for (const auto& c : cases) {
        const Shown shown = _shown(c.show);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.message, c.message);
    }
}

}  // namespace
}  // namespace kx
