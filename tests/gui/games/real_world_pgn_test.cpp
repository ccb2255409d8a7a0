// OPEN on small files shaped like those found in the wild: tags in any order, comments everywhere,
// NAGs, nested side lines, '%' lines, CR LF, a byte-order mark, Latin-1 and Windows-1252 names, a
// set-up position, and a collection to choose from.

#include <gtest/gtest.h>

#include <QTableView>

#include "core/base/text_helpers.h"
#include "gui/games/games_view_fixture.h"
#include "ui/games/game_list_dialog.h"

namespace kx {
namespace {

using RealWorldPgnTest = GamesViewTest;

TEST_F(RealWorldPgnTest, EveryFixtureOpens) {
    struct Case {
        const char* file;
        int row;  // the row chosen in the game list, -1 for a file of one game
        const char* white;
        const char* black;
        std::size_t moves;
        const char* start;
    };
    const char* const STANDARD = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const Case cases[] = {
        {"tag_order_crlf.pgn", -1, "Anderssen, Adolf", "Kieseritzky, Lionel", 45, STANDARD},
        {"comments_everywhere.pgn", -1, "Comment, Carla", "Notes, Nils", 8, STANDARD},
        {"nags_variations.pgn", -1, "Nag, Nora", "Var, Viktor", 10, STANDARD},
        {"escape_lines.pgn", -1, "Escape, Emil", "Percent, Paul", 4, STANDARD},
        {"bom_utf8.pgn", -1, "Ljubojevi\xC4\x87, Ljubomir", "\xC3\x98gaard, Leif", 4, STANDARD},
        {"latin1.pgn", -1,
         "H\xC3\xBC"
         "bner, Robert",
         "L\xC3\xA9vy, Andr\xC3\xA9", 4, STANDARD},
        {"setup_fen.pgn", -1, "Endgame, Ella", "?", 1, "4k3/8/4K3/8/8/8/8/7R w - - 0 1"},
        {"two_games_windows1252.pgn", 1, "Zo\xC3\xAB, Fran\xC3\xA7oise", "\xC3\x98rsted, Hans", 4, STANDARD},
        {"two_games_windows1252.pgn", 0,
         "\xC3\x96mer, \xC3\x87"
         "elik",
         "\xC5\xA0imon, \xC5\x92"
         "dipe",
         2, STANDARD},
    };
    for (const Case& c : cases) {
        if (c.row >= 0)
            testing::when_shown<GameListDialog>([row = c.row](GameListDialog& dialog) {
                wait_until_read(dialog);
                dialog.table()->selectRow(row);
                QTest::keyClick(&dialog, Qt::Key_Return);
            });
        status.clear();
        (void)open_file(fs::path(KX_FIXTURES_DIR) / "pgn_real_world" / c.file);
        EXPECT_EQ(status, "GAME OPENED: " + ascii_upper(c.file)) << c.file;
        EXPECT_EQ(session.game_headers().at("White"), c.white) << c.file;
        EXPECT_EQ(session.game_headers().at("Black"), c.black) << c.file;
        EXPECT_EQ(session.game().move_history.size(), c.moves) << c.file;
        EXPECT_EQ(session.game().initial_fen, c.start) << c.file;
    }
}

}  // namespace
}  // namespace kx
