// Engine matches on the console's match panel with real engines: ENGINE MATCH SETUP reads its
// fields and refuses what it cannot use; a series of two games between Stockfish and TREVA96 plays
// to its box and its files; a game pauses, goes on and stops; an engine that cannot start ends a
// series without a box but with its results line.

#include "ui/match/match_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <thread>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "core/game/time_control.h"
#include "support/file_text.h"
#include "support/open_dialog.h"
#include "support/quellon_path.h"
#include "support/temp_folder.h"
#include "ui/console/console_widgets.h"
#include "ui/console_dialog.h"
#include "core/match/series_journal.h"
#include "ui/match/match_panel.h"
#include "ui/match/match_setup_dialog.h"
#include "ui/stepper.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

constexpr const char* STOCKFISH = "/usr/games/stockfish";

fs::path treva96() { return delivered_engine_paths(KX_SOURCE_ROOT, false).treva96; }

bool wait_until(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

MatchSettings depth(int d) { return MatchSettings{d, std::nullopt, std::nullopt}; }

class MatchConsole : public ::testing::Test {
protected:
    void SetUp() override {
        SessionEngine engine;
        engine.path = testing::quellon_path();
        engine.adapter = EngineAdapter::create(engine.path);
        session = std::make_unique<GameSession>(std::move(engine), std::nullopt);
        session->new_game(chess::WHITE);
        ui.match_panel = new QFrame(&window);
        view = std::make_unique<MatchView>(&window, *session, ui, std::nullopt, delivered_engine_paths(KX_SOURCE_ROOT, false),
                                           folder.path() / "matches",
                                           MatchView::Hooks{[this] { (void)session->take_events(); }, {}});
        view->console_built();
    }
    void TearDown() override {
        view.reset();
        session->shut_down();
    }
    [[nodiscard]] int plies() const { return static_cast<int>(session->game().move_history.size()); }

    testing::TempFolder folder;
    QWidget window;
    ConsoleWidgets ui;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<MatchView> view;
};

TEST(EngineMatchDialog, StartMatchReadsTheFieldsAndRefusesWhatItCannotUse) {
    testing::TempFolder folder;
    MatchDialogSetup setup;
    setup.delivered = {{"TREVA96", treva96()}};
    setup.white = spec_from(treva96());
    setup.black = spec_from(fs::path(folder.path() / "missing-engine"));
    EngineMatchDialog dialog(nullptr, setup);
    EXPECT_EQ(dialog.player_field(chess::WHITE)->text().toStdString(), treva96().string());
    EXPECT_EQ(dialog.key("SAVED"), nullptr) << "no saved engines, no SAVED key";

    testing::when_open<ConsoleDialog>([](ConsoleDialog& box) { box.answer(std::string("ok")); });
    dialog.start();
    EXPECT_FALSE(dialog.request()) << MATCH_FILES_ERROR;

    // Black's TREVA96 key; then a time per move typed as text nobody can read.
    dialog.set_player(chess::BLACK, spec_from(treva96()));
    dialog.stepper(1)->set_text("soon");
    EXPECT_TRUE(dialog.mode_button(MatchMode::time_per_move)->isChecked()) << "changing a value selects its control";
    testing::when_open<ConsoleDialog>([](ConsoleDialog& box) { box.answer(std::string("ok")); });
    dialog.start();
    EXPECT_FALSE(dialog.request()) << MATCH_FIELDS_ERROR;

    dialog.stepper(1)->set_text("0.2");
    dialog.stepper(6)->set_text("4");
    dialog.start();
    ASSERT_TRUE(dialog.request());
    EXPECT_EQ(dialog.request()->setup.settings.movetime_ms, 200);
    EXPECT_EQ(dialog.request()->setup.games, 4);
    EXPECT_EQ(dialog.request()->black.path, treva96().string());
}

TEST_F(MatchConsole, ASeriesOfTwoGamesPlaysToItsBoxAndItsFiles) {
    std::string box_text;
    testing::when_shown<ConsoleDialog>([&](ConsoleDialog& box) {
        for (const QLabel* label : box.findChildren<QLabel*>()) box_text += label->text().toStdString() + "\n";
        box.answer(std::string("ok"));
    });
    view->start_engine_match(spec_from(fs::path(STOCKFISH)), spec_from(treva96()), depth(1), 2);
    EXPECT_TRUE(fs::exists(folder.path() / "matches" / UNFINISHED_SERIES_FILE)) << "noted until it ends";
    EXPECT_TRUE(view->match_active());
    EXPECT_TRUE(ui.match_panel->isVisibleTo(&window));
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_human);
    EXPECT_EQ(view->panel()->name(chess::WHITE), "WHITE  STOCKFISH");
    EXPECT_FALSE(view->panel()->close_key()->isVisibleTo(&window)) << "no CLOSE while a game runs";

    ASSERT_TRUE(wait_until([&] { return plies() >= 2; }));
    EXPECT_FALSE(view->panel()->output(chess::WHITE)->toPlainText().isEmpty());
    ASSERT_TRUE(wait_until([&] { return !box_text.empty(); }, std::chrono::seconds(120)));
    EXPECT_NE(box_text.find(MATCH_SERIES_TITLE), std::string::npos) << box_text;
    EXPECT_NE(box_text.find("The games are saved in"), std::string::npos) << box_text;

    EXPECT_FALSE(view->series());
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_engine) << "the mode from before the match";
    EXPECT_NE(view->status_text().find("SERIES OF 2 GAMES FINISHED"), std::string::npos) << view->status_text();
    EXPECT_NE(view->status_text().find("ELO "), std::string::npos);
    EXPECT_FALSE(view->panel()->pause_key()->isEnabled());
    EXPECT_TRUE(view->panel()->close_key()->isVisibleTo(&window));

    const fs::path matches = folder.path() / "matches";
    const std::string results = testing::read_text(matches / RESULTS_FILE_NAME);
    EXPECT_NE(results.find("stockfish vs TREVA96: 2 of 2 games, fixed depth 1."), std::string::npos) << results;
    int pgn_files = 0;
    for (const auto& entry : fs::directory_iterator(matches))
        if (entry.path().extension() == ".pgn") {
            ++pgn_files;
            const std::string pgn = testing::read_text(entry.path());
            EXPECT_NE(pgn.find("[Round \"1\"]\n[White \"stockfish\"]\n[Black \"TREVA96\"]"), std::string::npos);
            EXPECT_NE(pgn.find("[Round \"2\"]\n[White \"TREVA96\"]\n[Black \"stockfish\"]"), std::string::npos)
                << "the colours swap";
        }
    EXPECT_EQ(pgn_files, 1);
    EXPECT_FALSE(fs::exists(matches / UNFINISHED_SERIES_FILE));
}

TEST_F(MatchConsole, ASeriesCutShortIsOfferedAtTheNextMatchAndGoesOn) {
    // What a killed program leaves: the note and the first of three games.
    const fs::path matches = folder.path() / "matches";
    {
        MatchSeries cut(spec_from(fs::path(STOCKFISH)), spec_from(treva96()), depth(1), 3, matches);
        ASSERT_TRUE(note_unfinished_series(cut, matches));
        const auto [white, black] = cut.colours(1);
        (void)cut.record(white, black, "1-0", "BLACK MATED", {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"});
    }
    std::vector<std::string> boxes;
    const auto answer = [&](const DialogAnswer& value) {
        testing::when_shown<ConsoleDialog>(
            [&boxes, value](ConsoleDialog& box) {
                std::string text;
                for (const QLabel* label : box.findChildren<QLabel*>()) text += label->text().toStdString() + "\n";
                boxes.push_back(text);
                box.answer(value);
            },
            180000);
    };
    answer(true);
    view->open_engine_match();
    ASSERT_EQ(boxes.size(), 1u);
    answer(std::string("ok"));
    EXPECT_NE(boxes[0].find("1 of 3 games were played"), std::string::npos) << boxes[0];
    ASSERT_TRUE(view->series());
    EXPECT_EQ(view->series()->next_game(), 2);
    EXPECT_EQ(view->panel()->name(chess::WHITE), "WHITE  TREVA96") << "game 2 has the colours swapped";
    ASSERT_TRUE(wait_until([&] { return boxes.size() == 2; }, std::chrono::seconds(180)));
    EXPECT_NE(boxes[1].find(MATCH_SERIES_TITLE), std::string::npos) << boxes[1];
    const std::string results = testing::read_text(matches / RESULTS_FILE_NAME);
    EXPECT_NE(results.find("3 of 3 games"), std::string::npos) << results;
    EXPECT_FALSE(fs::exists(matches / UNFINISHED_SERIES_FILE));
}

TEST_F(MatchConsole, AGamePausesAfterTheMoveGoesOnAndStops) {
    // 0.2 s a move: a game at a fixed shallow depth can run to a repetition before the pause lands.
    view->start_engine_match(spec_from(fs::path(STOCKFISH)), spec_from(treva96()),
                             MatchSettings{std::nullopt, 200, std::nullopt});
    ASSERT_TRUE(wait_until([&] { return plies() >= 2; }));
    view->toggle_match_pause();
    EXPECT_EQ(view->panel()->pause_key()->text().toStdString(), CONTINUE_MATCH_KEY);
    ASSERT_TRUE(wait_until([&] { return view->status_text().find("MATCH PAUSED") != std::string::npos; }));
    EXPECT_NE(view->status_text().find("TO MOVE"), std::string::npos) << view->status_text();
    const int held = plies();
    wait_until([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(plies(), held) << "nothing is played while paused";

    view->toggle_match_pause();
    ASSERT_TRUE(wait_until([&] { return plies() > held; }));
    EXPECT_NE(view->status_text().find("THINKING"), std::string::npos);

    view->stop_engine_match();
    EXPECT_FALSE(view->match_active());
    EXPECT_EQ(view->status_text(), "MATCH STOPPED");
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_engine);
    const int stopped_at = plies();
    wait_until([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(plies(), stopped_at) << "a stopped runner's moves are void";
    EXPECT_TRUE(view->match_on_display()) << "the match game is still on the board beside the panel";

    // A new game closes the panel and the board is the console's again.
    session->new_game(chess::WHITE);
    EXPECT_FALSE(ui.match_panel->isVisibleTo(&window));
    EXPECT_FALSE(view->match_on_display());
}

TEST_F(MatchConsole, AClockedGameShowsItsClockUntilItStops) {
    TimeControlSpec clock;
    clock.moves = 40;
    clock.minutes = 5;
    clock.extra_moves = 20;
    clock.extra_minutes = 2;
    view->start_engine_match(spec_from(fs::path(STOCKFISH)), spec_from(treva96()),
                             MatchSettings{std::nullopt, std::nullopt, clock});
    EXPECT_TRUE(session->clock().match_clock_shown());
    EXPECT_EQ(session->clock().remaining(chess::WHITE), 300'000);
    EXPECT_EQ(session->game_headers().at("TimeControl"), "40/300:20/120");
    ASSERT_TRUE(wait_until([&] { return plies() >= 1; }));
    EXPECT_LT(*session->clock().remaining(chess::WHITE), 300'000) << "White's move was charged";
    EXPECT_NE(view->status_text().find("W 0"), std::string::npos) << view->status_text();
    view->stop_engine_match();
    EXPECT_FALSE(session->clock().match_clock_shown()) << "the game clock is back";
}

TEST_F(MatchConsole, AnEngineThatCannotStartEndsTheSeriesWithoutABox) {
    view->start_engine_match(spec_from(fs::path(KX_BIN_DIR) / "fake_engine_exit_nonzero"), spec_from(treva96()),
                             depth(1), 3);
    ASSERT_TRUE(wait_until([&] { return !view->match_active(); }));
    EXPECT_EQ(view->status_text().rfind("ERROR\n", 0), 0u) << view->status_text();
    EXPECT_FALSE(view->series());
    EXPECT_EQ(session->play_mode(), PlayMode::human_vs_engine);
    const std::string results = testing::read_text(folder.path() / "matches" / RESULTS_FILE_NAME);
    EXPECT_NE(results.find("0 of 3 games"), std::string::npos) << results;
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ConsoleDialog*>(widget) && widget->isVisible()) << "no series box after a failure";
}

}  // namespace
}  // namespace kx
