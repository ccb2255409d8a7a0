#include "ui/console/retro_chess_app.h"
#include "core/game/game_session.h"
#include "ui/console/panel_fitter.h"
#include "ui/options/options_view.h"
#include "ui/play/play_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <fstream>
#include <set>

#include "core/base/app_config.h"
#include "core/base/diagnostic_log.h"
#include "core/chess/fen.h"
#include "gui/console/console_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/board_canvas.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/control_deck.h"
#include "ui/engine_display/engine_output_box.h"
#include "ui/fascia_canvas.h"
#include "ui/play/promotion_dialog.h"
#include "ui/push_button.h"

namespace kx {
namespace {

using namespace chess;
namespace fs = std::filesystem;

// A console on a fresh user data folder, with the settings given.
using Console = testing::ConsoleFixture;
const Json HUMAN_VS_HUMAN_SETTINGS = {{"ui", {{"play_mode", "Human vs Human"}}}};

TEST_F(Console, StandsWithTheBundledEngineAndOnlyWorkingKeysEnabled) {
    start();
    EXPECT_EQ(app->session().engine().path, delivered_engine_paths().treva96);
    EXPECT_EQ(app->startup_warning(), "");
    EXPECT_EQ(app->play().status(), "WHITE TO MOVE");
    EXPECT_EQ(app->widgets().header_frame->shown_status(), "WHITE TO MOVE");
    auto& keys = app->widgets().deck_keys;
    ASSERT_EQ(keys.size(), 17u);
    const std::set<std::string> working{"NEW GAME", "TAKEBACK", "MOVE NOW", "RESIGN",          "FLIP", "OPEN",
                                        "SAVE",     "SETUP",    "ENGINE",   "ENGINE SETTINGS", "BOOK", "HINT",
                                        "ANALYZE",  "HISTORY",  "MATCH",    "OPTIONS"};
    for (const auto& [caption, key] : keys) EXPECT_EQ(key->state(), key_state(working.contains(caption))) << caption;
    EXPECT_EQ(app->widgets().control_panel->layout().rows.size() > 0, true);
}

TEST_F(Console, HumanVsHumanMovesByTwoClicks) {
    start(HUMAN_VS_HUMAN_SETTINGS);
    click(E2);
    click(E4);
    EXPECT_EQ(app->session().game().move_history, std::vector<std::string>{"e2e4"});
    EXPECT_EQ(app->play().status(), "BLACK TO MOVE");
    // A click on a square no move of the side to move starts from selects nothing.
    click(E4);
    click(E5);
    EXPECT_EQ(app->session().game().move_history.size(), 1u);
    click(E7);
    click(E7);  // the same square again: refused, selection gone
    click(E5);
    EXPECT_EQ(app->session().game().move_history.size(), 1u);
    click(E7);
    click(E5);
    click(G1);
    click(F3);
    EXPECT_EQ(app->play().move_list_text(), " 1.\te4\te5\n 2.\t\u265Ef3");
}

TEST_F(Console, MoveListInLetters) {
    start({{"ui", {{"play_mode", "Human vs Human"}, {"notation", "LETTERS"}}}});
    click(G1);
    click(F3);
    EXPECT_EQ(app->play().move_list_text(), " 1.\tNf3");
    app->options_view().set_notation("FIGURINES");
    EXPECT_EQ(app->play().move_list_text(), " 1.\t\u265Ef3");
    EXPECT_EQ(saved_settings()["ui"]["notation"], "FIGURINES");
}

TEST_F(Console, AClickOnAMoveShowsItsPositionAndTheReplayKeysStepOn) {
    start({{"ui", {{"play_mode", "Human vs Human"}, {"notation", "LETTERS"}}}});
    click(E2);
    click(E4);
    click(E7);
    click(E5);
    QTextEdit* list = app->widgets().move_list;
    QTextCursor at_e4(list->document());
    at_e4.setPosition(list->toPlainText().indexOf("e4") + 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cursorRect(at_e4).center());
    EXPECT_EQ(app->session().replay_position(), 1);
    EXPECT_EQ(app->play().status(), "REPLAY 1/2\nCONTINUE TO PLAY ON");
    EXPECT_EQ(app->widgets().play_from_here_button->state(), KeyState::normal) << "CONTINUE lights in a replay";
    EXPECT_EQ(app->session().game().board.side_to_move(), chess::BLACK) << "the position after 1. e4";
    app->widgets().replay_keys.at("\u25BA")->invoke();
    EXPECT_EQ(app->session().replay_position(), 2);
    click(D7);
    click(D5);
    EXPECT_EQ(app->session().game().move_history.size(), 2u) << "a replay is not played on";
}

TEST_F(Console, ClicksWaitWhileTheEngineHasTheMove) {
    start();
    click(E2);
    click(E4);
    click(E7);
    click(E5);
    EXPECT_EQ(app->play().status(), "ENGINE THINKING");
    EXPECT_EQ(app->session().game().move_history.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->session().game().move_history.size() == 2; }, 15000));
    // The engine's reply taken back: its side is to move, but it waits for MOVE NOW.
    app->play().take_back();
    click(E7);
    EXPECT_EQ(app->play().status(), "ENGINE TURN - WAIT FOR MOVE");
    EXPECT_EQ(app->session().game().move_history.size(), 1u);
}

TEST_F(Console, PromotionAsksForThePiece) {
    start(HUMAN_VS_HUMAN_SETTINGS);
    const auto board = read_fen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    ASSERT_TRUE(board);
    app->session().game().board = *board.value;
    app->session().game().initial_fen = write_fen(*board.value);
    app->play().refresh_board();

    // A pawn going nowhere near the last rank: no question, just a refused move.
    click(E1);
    click(E2);
    ASSERT_EQ(app->session().game().move_history.size(), 1u);
    click(E8);
    click(D8);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<PromotionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->answer('n');
    });
    click(B7);
    click(A8);
    ASSERT_EQ(app->session().game().move_history.size(), 3u);
    EXPECT_EQ(app->session().game().move_history.back(), "b7a8n");

    // Closing the question leaves the position as it was.
    app->session().game().take_back();
    app->play().refresh_board();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<PromotionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->answer(std::nullopt);
    });
    click(B7);
    click(A8);
    EXPECT_EQ(app->session().game().move_history.size(), 2u);
}

TEST_F(Console, FlipTurnsTheBoardAndClicksFollow) {
    start(HUMAN_VS_HUMAN_SETTINGS);
    app->widgets().deck_keys["FLIP"]->invoke();
    EXPECT_TRUE(app->play().board_flipped());
    EXPECT_TRUE(app->widgets().board_canvas->scene().flipped);
    click(D2);
    click(D4);
    EXPECT_EQ(app->session().game().move_history, std::vector<std::string>{"d2d4"});
}

TEST_F(Console, MissingStandardEngineFallsBackWithAWarningOnce) {
    int boxes = 0;
    std::string shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<ConsoleDialog*>(QApplication::activeModalWidget())) {
            ++boxes;
            shown = box->windowTitle().toStdString();
            box->answer(DialogAnswer{});
        }
    });
    watcher.start(20);
    const fs::path gone = data.path() / "gone.exe";
    start({{"standard_engine_name", "Old Friend"}, {"engines", {{{"name", "Old Friend"}, {"path", gone.string()}}}}});
    QTest::qWait(300);
    EXPECT_EQ(app->session().engine().path, delivered_engine_paths().treva96);
    EXPECT_EQ(app->startup_warning(), "The standard engine Old Friend could not be started from\n" + gone.string() +
                                          "\n\nFalling back to the bundled TREVA96 engine.");
    EXPECT_EQ(boxes, 1);
}

TEST_F(Console, ClosingSavesTheGeometryAndTheNextStartTakesItBack) {
    start();
    app->setGeometry(20, 30, 1000, 600);
    QTest::qWait(50);
    const QRect box = app->geometry();
    app->close_application();
    const Json window = saved_settings()["ui"]["window"];
    EXPECT_EQ(window["zoomed"], false);
    const std::string expected = std::to_string(box.width()) + "x" + std::to_string(box.height()) + "+" +
                                 std::to_string(box.x()) + "+" + std::to_string(box.y());
    EXPECT_EQ(window["geometry"], expected);
    app.reset();

    RetroChessApp again;
    EXPECT_EQ(again.geometry().topLeft(), box.topLeft());
    again.close_application();
}

TEST_F(Console, ShrinkingWindowKeepsTheDisplayKeysInsideThePanel) {
    start();
    int last_lines = app->panel().move_list_lines();
    for (int height = 1000; height >= app->minimumHeight(); height -= 40) {
        app->resize(app->width(), height);
        QTest::qWait(200);
        const auto& ui = app->widgets();
        const int keys_bottom =
            ui.display_controls->mapTo(ui.info_panel.data(), QPoint(0, ui.display_controls->height())).y();
        EXPECT_LE(keys_bottom, ui.info_panel->height()) << "window height " << height;
        EXPECT_GE(app->panel().text_font_size(), 7);
        EXPECT_LE(app->panel().move_list_lines(), std::max(last_lines, 4));
        last_lines = app->panel().move_list_lines();
    }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(Console, IndicatorAndLedLevelAreSaved) {
    start(HUMAN_VS_HUMAN_SETTINGS);
    click(E2);
    click(E4);
    app->options_view().set_move_indicator_mode("SQUARE");
    app->options_view().set_led_level("DIM");
    app->options_view().set_led_level("DAZZLING");
    EXPECT_EQ(app->widgets().board_canvas->scene().indicator_mode, IndicatorMode::square);
    EXPECT_EQ(saved_settings()["ui"]["indicator"], "SQUARE");
    EXPECT_EQ(saved_settings()["ui"]["led_level"], "DIM");
    EXPECT_EQ(app->options().led_level, "DIM");
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(Console, DisplayKeysCycleTheViewAndSaveTheirChoices) {
    start({{"ui", {{"engine_output_view", "RAW LOG"}, {"engine_display_rotating", false}}}});
    auto& ui = app->widgets();
    EXPECT_EQ(ui.engine_output_view_button->text(), "RAW LOG");
    EXPECT_EQ(ui.engine_rotate_button->state(), KeyState::disabled);
    EXPECT_FALSE(ui.engine_rotate_button->is_lit());
    EXPECT_FALSE(ui.engine_output->scrollbar()->isHidden());

    ui.engine_output_view_button->invoke();  // RAW LOG -> DISPLAY
    EXPECT_EQ(ui.engine_output->view(), "DISPLAY");
    EXPECT_TRUE(ui.engine_output->scrollbar()->isHidden());
    EXPECT_EQ(ui.engine_rotate_button->state(), KeyState::normal);
    ui.engine_rotate_button->invoke();
    ui.engine_backlight_button->invoke();
    EXPECT_TRUE(ui.engine_rotate_button->is_lit());
    EXPECT_TRUE(ui.engine_output->backlight());
    const Json saved = saved_settings()["ui"];
    EXPECT_EQ(saved["engine_output_view"], "DISPLAY");
    EXPECT_EQ(saved["engine_display_rotating"], true);
    EXPECT_EQ(saved["engine_lcd_backlight"], true);
}

}  // namespace
}  // namespace kx
