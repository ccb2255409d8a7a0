// The museum screen as a reader uses it: its keys, the lines a click follows, the closed and unknown
// pages, and HISTORY on a real console (the screen at the board's left, the board where it stood).

#include "ui/museum/history_screen.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <fstream>

#include "core/base/diagnostic_log.h"
#include "render/palette.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/board_canvas.h"
#include "ui/console/retro_chess_app.h"
#include "ui/museum/museum_view.h"
#include "ui/push_button.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

const char* const MUSEUM = R"json({
  "brands": [{"id": "hg", "name": "Mephisto", "summary": "Munich."}, {"id": "fid", "name": "Fidelity"}],
  "computers": [
    {"id": "glasgow", "brand_id": "hg", "title": "Mephisto III-S Glasgow", "year": 1984, "sources": ["a book"],
     "story": "A long story. A long story. A long story. A long story. A long story. A long story."},
    {"id": "mm2", "brand_id": "hg", "title": "Mephisto MM II", "year": 1985},
    {"id": "cc1", "brand_id": "fid", "title": "Chess Challenger", "year": 1977}
  ],
  "variants": [
    {"emulator_id": "glasgow", "computer_id": "glasgow", "display_name": "III-S Glasgow"},
    {"emulator_id": "mm2", "computer_id": "mm2"},
    {"emulator_id": "cc1", "computer_id": "cc1"}
  ]
})json";

class Museum : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(path) << MUSEUM; }

    HistoryScreen& open(MachineInUse in_machine, double scale = 1.0) {
        machine = std::move(in_machine);
        HistoryScreen::Setup setup;
        setup.machine = [this] { return machine; };
        setup.close = [this] { ++closes; };
        setup.log = [this](const std::string& line) { log.push_back(line); };
        setup.scale = scale;
        screen = std::make_unique<HistoryScreen>(nullptr, history, kx::palette(), std::move(setup));
        screen->resize(screen->width(), 400);
        screen->show();
        screen->show_current();
        return *screen;
    }
    bool enabled(const char* caption) const { return screen->key(caption)->state() == KeyState::normal; }
    void press(const char* caption) { screen->key(caption)->invoke(); }
    bool shows(const std::string& text) const { return screen->text().find(text) != std::string::npos; }

    testing::TempFolder folder;
    fs::path path = folder.path() / HISTORY_FILE_NAME;
    History history{path};
    MachineInUse machine;
    std::vector<std::string> log;
    int closes = 0;
    std::unique_ptr<HistoryScreen> screen;
};

TEST_F(Museum, AReaderWalksFromTheMachineToItsMakerAndBack) {
    open({"glasgow", "Glasgow"});
    EXPECT_EQ(screen->page().kind, PageKind::computer);
    EXPECT_EQ(screen->text().substr(0, screen->text().find('\n')), "IN THE MACHINE NOW: III-S GLASGOW");
    EXPECT_TRUE(shows("Mephisto III-S Glasgow"));
    EXPECT_TRUE(shows("IN THE MACHINE   III-S Glasgow") || shows("IN THE MACHINE III-S Glasgow"));
    EXPECT_FALSE(enabled("BACK"));
    EXPECT_TRUE(enabled("SOURCES"));

    press("MAKER");
    EXPECT_EQ(screen->page(), (MuseumPage{PageKind::brand, "hg", "", ""}));
    ASSERT_EQ(screen->pick_count(), 2u);
    EXPECT_TRUE(shows("1984  Mephisto III-S Glasgow \u25C4"));

    // The pointer over a line lights it and shows a hand; a click opens the family.
    QWidget* glass = screen->glass_viewport();
    QTest::mouseMove(glass, screen->pick_point(1));
    EXPECT_EQ(screen->hovered_pick(), 1);
    EXPECT_EQ(glass->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(glass, Qt::LeftButton, {}, screen->pick_point(1));
    EXPECT_EQ(screen->page(), (MuseumPage{PageKind::computer, "mm2", "", ""}));
    EXPECT_EQ(glass->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(shows("IN THE MACHINE  ")) << "only the machine's own family names its variant";
    EXPECT_FALSE(enabled("SOURCES")) << "this family has no sources";

    press("BACK");
    EXPECT_EQ(screen->page().kind, PageKind::brand);
    press("CURRENT");
    press("SOURCES");
    EXPECT_EQ(screen->page(), (MuseumPage{PageKind::sources, "glasgow", "", ""}));
    EXPECT_TRUE(shows("a book"));
    EXPECT_TRUE(shows("KELMORATHIX opens nothing online."));
    press("MUSEUM");
    EXPECT_TRUE(shows("3 historical computer families from 2 manufacturers."));
    EXPECT_FALSE(enabled("MUSEUM"));
    press("CLOSE");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Museum, ShowingAgainStartsAFreshReadingHistory) {
    open({"glasgow", "Glasgow"});
    press("MAKER");
    press("MUSEUM");
    EXPECT_EQ(screen->pages_opened(), 3u);
    screen->show_current();
    EXPECT_EQ(screen->pages_opened(), 1u);
    EXPECT_FALSE(enabled("BACK"));
}

TEST_F(Museum, AnOrdinaryEngineOpensTheIndex) {
    open({std::nullopt, "Treva96"});
    EXPECT_EQ(screen->page().kind, PageKind::index);
    EXPECT_TRUE(shows("IN THE MACHINE NOW: TREVA96, NOT AN EMULATED COMPUTER"));
    EXPECT_FALSE(enabled("MAKER"));
    EXPECT_EQ(screen->pick_count(), 2u);
}

TEST_F(Museum, AnUnknownComputerIsNamedInTheLog) {
    open({"amsterd", "Amsterdam"});
    EXPECT_TRUE(shows(UNAVAILABLE_TITLE));
    EXPECT_EQ(log,
              (std::vector<std::string>{"history: no museum record for emulator id 'amsterd' (engine 'Amsterdam')"}));
    press("MUSEUM");
    EXPECT_EQ(screen->page().kind, PageKind::index);
}

TEST_F(Museum, AnUnreadableDatabaseClosesTheMuseum) {
    std::ofstream(path, std::ios::trunc) << "{\"variants\": {}}";
    open({"glasgow", "Glasgow"});
    EXPECT_TRUE(shows(MUSEUM_CLOSED_TITLE));
    EXPECT_TRUE(shows("wrong shape: brands, computers and variants must be lists"));
    for (const char* caption : {"BACK", "CURRENT", "MAKER", "MUSEUM", "SOURCES"})
        EXPECT_FALSE(enabled(caption)) << caption;
    for (const char* caption : {"\u25B2", "\u25BC", "CLOSE"}) EXPECT_TRUE(enabled(caption)) << caption;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("history: the museum database could not be read: wrong shape", 0), 0u);
}

TEST_F(Museum, PageKeysScrollTheGlass) {
    open({"glasgow", "Glasgow"});
    screen->resize(screen->width(), 160);
    QTest::qWait(20);
    auto* glass = screen->findChild<QTextEdit*>();
    ASSERT_GT(glass->verticalScrollBar()->maximum(), 0);
    QTest::keyClick(glass, Qt::Key_PageDown);
    EXPECT_GT(glass->verticalScrollBar()->value(), 0);
    press("\u25B2");
    EXPECT_EQ(glass->verticalScrollBar()->value(), 0);
}

TEST_F(Museum, PixelSizesFollowTheConsolesScale) {
    const std::vector<std::pair<double, int>> cases{
        {1.0, MUSEUM_WIDTH + MUSEUM_BOARD_GAP}, {1.5, 477 + 6}, {0.1, 32 + 1}};
    for (const auto& [scale, width] : cases) EXPECT_EQ(open({std::nullopt, ""}, scale).width(), width) << scale;
}

// HISTORY on the whole console.
class MuseumOnTheConsole : public ::testing::Test {
protected:
    testing::TempFolder data;
    testing::ScopedEnv local_app_data{"LOCALAPPDATA", data.path().string()};
};

TEST_F(MuseumOnTheConsole, HistoryShowsTheScreenBesideTheBoardWhichStaysPut) {
    fs::create_directories(data.path() / "KELMORATHIX");
    RetroChessApp app;
    app.show();
    app.show_console();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // Wide enough for the screen to take only the free margin at the board's left.
    app.resize(1700, 700);
    BoardCanvas* board = app.widgets().board_canvas;
    const auto on_window = [&] {
        return board->mapTo(&app, QPoint(int(board->board_geometry().left), int(board->board_geometry().top)));
    };
    QTest::qWait(100);
    const QPoint before = on_window();

    PushButton* history_key = app.widgets().deck_keys["HISTORY"];
    history_key->invoke();
    QTest::qWait(50);
    ASSERT_TRUE(app.museum().history_screen_shown());
    HistoryScreen* screen = app.museum().screen();
    EXPECT_EQ(screen->page().kind, PageKind::index);
    EXPECT_NE(screen->text().find("NOT AN EMULATED COMPUTER"), std::string::npos);
    EXPECT_LT(screen->mapTo(&app, QPoint(screen->width(), 0)).x(), board->mapTo(&app, QPoint(0, 0)).x() + 1);
    EXPECT_EQ(on_window(), before) << "the board does not move";
    EXPECT_NE(testing::read_text(data.path() / "KELMORATHIX" / LOG_FILE_NAME).find("history database read: "),
              std::string::npos);

    history_key->invoke();
    QTest::qWait(50);
    EXPECT_FALSE(app.museum().history_screen_shown());
    EXPECT_EQ(on_window(), before);
    if (const char* shots = std::getenv("KX_MUSEUM_SHOT")) {
        history_key->invoke();
        QTest::qWait(50);
        app.grab().save(shots);
    }
    app.close_application();
}

}  // namespace
}  // namespace kx
