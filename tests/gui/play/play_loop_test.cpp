// The play loop as the console shows it: clicks, the status line, the MOVE NOW caption and the
// boxes, against our fake engine and the delivered engines. The loop's own rules are tested on the
// game session without a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "core/base/app_config.h"
#include "ui/board_canvas.h"
#include "ui/console_dialog.h"
#include "ui/play/new_game_dialog.h"
#include "ui/play/time_control_menu.h"
#include "ui/push_button.h"
#include "ui/console/retro_chess_app.h"
#include "core/game/game_session.h"
#include "ui/console/panel_fitter.h"
#include "ui/play/play_view.h"
#include "support/open_dialog.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

using namespace chess;
namespace fs = std::filesystem;

// Upper limit for waits on an engine process. The wait ends as soon as its condition holds, so a
// generous limit costs time only when a test fails.
constexpr int ENGINE_WAIT_MS = 15000;

// Builds the settings that start() writes to disk. An empty engine name leaves the path key out,
// so the app falls back to its own choice of engine; otherwise the name is resolved inside the
// test binaries' folder.
Json engine_settings(const std::string& engine, Json engine_control) {
    Json settings{{"ui", {{"engine_control", std::move(engine_control)}}}};
    if (!engine.empty()) settings["standard_engine_path"] = (fs::path(KX_BIN_DIR) / engine).string();
    return settings;
}

// Runs the whole app against a private settings folder. A test calls start() once per app, then
// drives the board with click() and reads what the user would see. Boxes are answered by a timer,
// because a modal box would otherwise hold the test until somebody closed it.
class PlayLoop : public ::testing::Test {
protected:
    // The settings file must be complete before the app is constructed. The temporary stream is
    // destroyed at the end of its statement, which flushes and closes it. The dice value replaces
    // the session's random source, so the length of the engine's pause is the same on every run.
    void start(const Json& settings, double dice = 0.999) {
        const fs::path folder = data.path() / "KELMORATHIX";
        fs::create_directories(folder);
        std::ofstream(folder / SETTINGS_FILE_NAME) << settings.dump();
        app = std::make_unique<RetroChessApp>();
        app->session().set_think_random([dice] { return dice; });
        app->show();
        app->show_console();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // Message boxes are answered as a user would, and counted.
        QObject::connect(&box_watcher, &QTimer::timeout, [this] {
            // Without an open modal widget the cast gives null and the tick does nothing.
            if (auto* box = qobject_cast<ConsoleDialog*>(QApplication::activeModalWidget())) {
                std::string texts;
                for (const QLabel* label : box->findChildren<QLabel*>()) texts += label->text().toStdString() + "|";
                // Each label's text ends in a bar, so a search for "GAME OVER|" matches only where
                // a label's text ends with those words. The texts are taken before the answer,
                // while the box is still open.
                boxes.push_back(texts);
                box->answer(DialogAnswer{});
            }
        });
        box_watcher.start(20);
    }
    // The watcher stops first so that no tick runs during shutdown. The app can be null here,
    // because a test may already have closed and reset it.
    void TearDown() override {
        box_watcher.stop();
        if (app) app->close_application();
    }
    // Goes through the canvas's real mouse handling. The square's centre comes from the current
    // board geometry, so the click lands correctly whatever the window size.
    void click(Square square) {
        BoardCanvas* canvas = app->widgets().board_canvas;
        const CanvasPoint centre = canvas->board_geometry().square_centre(square);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(centre.x), int(centre.y)));
    }
    // Exactly one move in the history means that the human move was accepted and that the engine
    // has not answered within the click itself.
    void play_e4() {
        click(E2);
        click(E4);
        ASSERT_EQ(app->session().game().move_history.size(), 1u);
    }
    // Reads the file again instead of asking the app, so it shows what was really saved.
    Json saved_engine_control() const {
        return read_engine_config(data.path() / "KELMORATHIX" / SETTINGS_FILE_NAME)["ui"]["engine_control"];
    }
    // The event loop keeps running during the wait, so engine replies and the box watcher's ticks
    // still arrive. Gives false when the time runs out.
    bool wait_for(const std::function<bool()>& condition, int ms = ENGINE_WAIT_MS) {
        return QTest::qWaitFor(condition, ms);
    }

    // The order of these members matters: the folder must exist before LOCALAPPDATA is set from
    // its path. Destruction runs in reverse, so the app is gone before the environment values and
    // the folder.
    testing::TempFolder data;
    testing::ScopedEnv local_app_data{"LOCALAPPDATA", data.path().string()};
    testing::ScopedEnv reply{"FAKE_ENGINE_MOVE", "e7e5"};
    std::unique_ptr<RetroChessApp> app;
    QTimer box_watcher;
    std::vector<std::string> boxes;
};

// Both mode keys hold the same value, so a game without a clock searches the same way as the
// settings' main mode.
const Json SLOW_SEARCH{{"mode", "TIME PER MOVE"}, {"mode_without_clock", "TIME PER MOVE"}, {"movetime_ms", 3000}};
const Json QUICK_SEARCH{{"mode", "FIXED DEPTH"}, {"mode_without_clock", "FIXED DEPTH"}, {"depth", 2}};

// With empty settings the app must pick the delivered engine by itself.
TEST_F(PlayLoop, TheBundledEngineAnswersAfterAHumanPause) {
    start(Json::object(), 0.0);
    ASSERT_EQ(app->session().engine().path, delivered_engine_paths().treva96);
    // The timer starts before the clicks, so it covers the whole pause. The expected pause is 0.35
    // x 2.5 s = 875 ms, and the bound of 800 leaves 75 ms of slack.
    QElapsedTimer since_move;
    since_move.start();
    play_e4();
    EXPECT_TRUE(app->session().engine_turn_running());
    EXPECT_EQ(app->play().status(), "ENGINE THINKING");
    ASSERT_TRUE(wait_for([&] { return app->session().game().move_history.size() == 2; }));
    // Depth 6 takes Stockfish milliseconds; the opening pause is 0.35 of 2.5 s.
    EXPECT_GE(since_move.elapsed(), 800);
    EXPECT_FALSE(app->session().engine_turn_running());
    EXPECT_EQ(app->play().status(), "WHITE TO MOVE");
    EXPECT_EQ(app->widgets().move_now_button->text(), "ENGINE MOVE");
}

TEST_F(PlayLoop, ResignCountsOnlyAfterTheFirstMove) {
    start(engine_settings("fake_engine_normal", QUICK_SEARCH));
    // Before any move a resignation has no effect: the game goes on and no box is shown.
    app->play().resign_game();
    EXPECT_FALSE(app->session().game().game_over);
    EXPECT_TRUE(boxes.empty());
    play_e4();
    app->play().resign_game();
    EXPECT_TRUE(app->session().game().game_over);
    EXPECT_EQ(app->play().status(), "RESIGNED");
    // The box has to be waited for, because the watcher records it only on one of its 20 ms ticks.
    ASSERT_TRUE(wait_for([&] { return !boxes.empty(); }, 2000));
    EXPECT_NE(boxes.front().find("GAME RESIGNED|"), std::string::npos) << boxes.front();
    EXPECT_NE(boxes.front().find("You resigned against fake_engine_normal using fixed depth 2."), std::string::npos)
        << boxes.front();
    // The engine's late answer does not undo the resignation.
    QTest::qWait(2500);
    EXPECT_EQ(app->session().game().move_history.size(), 1u);
}

// A search can fail because the process dies or because it answers with the null move 0000. Either
// way the turn must end with no move added, leaving Black to move.
TEST_F(PlayLoop, FailedSearchesEndTheTurn) {
    struct Case {
        const char* engine;
        const char* move;
    };
    for (const Case& c : {Case{"fake_engine_crash", "e7e5"}, Case{"fake_engine_normal", "0000"}}) {
        SCOPED_TRACE(c.engine);
        // Shadows the fixture's e7e5 for this pass only, and has to be set before start() so that
        // the engine sees it.
        testing::ScopedEnv answer{"FAKE_ENGINE_MOVE", c.move};
        start(engine_settings(c.engine, SLOW_SEARCH));
        play_e4();
        ASSERT_TRUE(wait_for([&] { return !app->session().engine_turn_running(); }));
        EXPECT_EQ(app->session().game().move_history.size(), 1u);
        EXPECT_EQ(app->play().status(), "BLACK TO MOVE");
        // It is still the engine's side to move, so the caption stays MOVE NOW; after a successful
        // reply it reads ENGINE MOVE.
        EXPECT_EQ(app->widgets().move_now_button->text(), "MOVE NOW");
        // start() connects a new handler on each call. Without this the second pass would have two
        // handlers on the same timer, and a box could be recorded twice.
        box_watcher.disconnect();
        app->close_application();
        app.reset();
    }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(PlayLoop, NewGameDialogStartsAClockedGameWithTheEngineOnWhite) {
    start(engine_settings("fake_engine_normal", QUICK_SEARCH));
    // Registered before the key is invoked, because the dialog opens inside the key's command.
    testing::when_open<NewGameDialog>([](NewGameDialog& dialog) {
        dialog.side_button(BLACK)->click();
        dialog.clock_menu()->entry("5 MIN / GAME")->trigger();
        dialog.start_game();
    });
    app->widgets().deck_keys["NEW GAME"]->invoke();
    EXPECT_EQ(app->session().user_side(), BLACK);
    EXPECT_EQ(app->session().clock().label(), "5 MIN / GAME");
    // The settings asked for FIXED DEPTH, but choosing a clock in the dialog switches the engine
    // to GAME CLOCK. As the user has Black, the engine owns the first move and its turn is already
    // running.
    EXPECT_EQ(app->session().engine_control().mode, "GAME CLOCK");
    EXPECT_TRUE(app->session().engine_turn_running());
    EXPECT_EQ(app->play().status(), "ENGINE THINKING");
    EXPECT_EQ(saved_engine_control()["time_control"], "5 MIN / GAME");
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The ends of a game by checkmate are announced in the boxes the user sees.
class Checkmates : public PlayLoop {
protected:
    // Puts moves straight into the game, past the session's turn handling, so no engine search
    // starts in between. The flag is true for a human move, whose text is split into squares:
    // "f2f3" becomes "f2" and "f3", with no promotion piece.
    void play(const std::vector<std::pair<bool, const char*>>& moves) {
        for (const auto& [human, move] : moves) {
            const std::string text = move;
            ASSERT_TRUE(human ? app->session().game().make_human_move(text.substr(0, 2), text.substr(2, 2), "")
                              : app->session().game().make_engine_move(text))
                << move;
        }
        app->play().refresh_board();
    }
};

TEST_F(Checkmates, AreAnnouncedInTheirBoxes) {
    start(Json::object());
    ASSERT_EQ(app->session().engine().path, delivered_engine_paths().treva96);
    // After these three moves the queen mates on h4, and the engine has to find it. Its turn must
    // be asked for explicitly because play() starts none.
    play({{true, "f2f3"}, {false, "e7e5"}, {true, "g2g4"}});
    app->play().maybe_engine_turn();
    ASSERT_TRUE(wait_for([&] { return app->session().game().game_over; }, 30000));
    EXPECT_EQ(app->session().game().move_history.back(), "d8h4");
    EXPECT_EQ(app->play().status(), "CHECKMATE");
    ASSERT_TRUE(wait_for([&] { return !boxes.empty(); }, 2000));
    EXPECT_NE(boxes.back().find("GAME OVER|"), std::string::npos) << boxes.back();

    app->play().new_game(WHITE);
    // The knight on f6 leaves f7 guarded by the king alone, while the bishop on c4 protects the
    // capture. Only the mating move is clicked, so it takes the path of a real human move.
    play({{true, "e2e4"}, {false, "e7e5"}, {true, "f1c4"}, {false, "b8c6"}, {true, "d1h5"}, {false, "g8f6"}});
    click(H5);
    click(F7);
    EXPECT_EQ(app->play().status(), "CHECKMATE");
    // One box from the lost game and one from this win make two; a box shown twice would break the
    // count.
    ASSERT_TRUE(wait_for([&] { return boxes.size() == 2; }, 2000));
    EXPECT_NE(boxes.back().find("CONGRATULATIONS|"), std::string::npos) << boxes.back();
    EXPECT_FALSE(app->session().engine_turn_running());
}

}  // namespace
}  // namespace kx
