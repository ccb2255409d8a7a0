// The teacher's keys on real push buttons: the COACH key's LED follows the coach (and its saved
// setting), and ANALYZE reads STOP ANALYSIS while analysis runs against our fake engine. The
// evaluation graph under the move list: drawn as analysis fills it, a click shows that position.

#include "ui/teacher/teacher_view.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "core/base/app_config.h"
#include "core/engine/engine_adapter.h"
#include "core/chess/pgn_reader.h"
#include "core/game/game_session.h"
#include "render/evaluation_graph_art.h"
#include "render/palette.h"
#include "support/temp_folder.h"
#include "ui/console/console_widgets.h"
#include "ui/push_button.h"
#include "ui/teacher/evaluation_graph_canvas.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(TeacherView, TheCoachKeyAndTheAnalyzeCaptionFollowTheSession) {
    testing::TempFolder folder;
    const fs::path settings = folder.path() / "engine_config.json";
    SessionEngine engine;
    engine.path = fs::path(KX_BIN_DIR) / "fake_engine_normal";
    engine.adapter = EngineAdapter::create(engine.path);
    GameSession session(std::move(engine), settings);
    session.new_game(chess::WHITE);
    ConsoleWidgets ui;
    PushButtonStyle led;
    led.led = true;
    PushButton coach(nullptr, "COACH", {}, led);
    PushButton analyze(nullptr, ANALYZE_CAPTION, {}, PushButtonStyle{});
    ui.coach_button = &coach;
    ui.analyze_button = &analyze;
    TeacherView view(session, ui, [&session] { (void)session.take_events(); });

    view.toggle_coach();
    EXPECT_TRUE(coach.is_lit());
    EXPECT_EQ(read_engine_config(settings)["ui"]["coach"], true) << "the coach is a saved setting";
    view.toggle_coach();
    EXPECT_FALSE(coach.is_lit());

    view.analyze_position();
    EXPECT_EQ(analyze.text(), STOP_ANALYSIS_CAPTION);
    view.analyze_position();
    EXPECT_EQ(analyze.text(), ANALYZE_CAPTION);
    session.shut_down();
}

TEST(TeacherView, TheGraphUnderTheMoveListFillsAndAClickShowsItsPosition) {
    SessionEngine engine;
    engine.path = "/usr/games/stockfish";
    engine.adapter = EngineAdapter::create(engine.path);
    GameSession session(std::move(engine), std::nullopt);
    session.load_game(chess::read_pgn_games("1. e4 d5 2. Qg4 Bxg4 *").front());
    QFrame sheet;
    sheet.resize(240, 300);
    auto* layout = new QVBoxLayout(&sheet);
    ConsoleWidgets ui;
    ui.move_list_frame = &sheet;
    TeacherView view(session, ui, [&session] { (void)session.take_events(); });
    view.console_built("GREEN", 1.0);
    sheet.show();
    auto* graph = sheet.findChild<EvaluationGraphCanvas*>();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(layout->indexOf(graph), 0);
    EXPECT_TRUE(graph->isHidden()) << "no graph before analysis";

    view.analyze_position();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(session.evaluation_graph() && session.evaluation_graph()->searched_count() == 5) &&
           std::chrono::steady_clock::now() < deadline) {
        session.poll();
        (void)session.take_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    view.update_graph();
    ASSERT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->picture().heights.size(), 5u);
    EXPECT_EQ(graph->picture().blunders, std::vector<int>{3});
    EXPECT_EQ(graph->picture().shown, 4);
    EXPECT_EQ(graph->picture().palette, "GREEN");

    // The middle of the strip's second fifth is position 1.
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(graph->width() * 3 / 10, graph->height() / 2));
    EXPECT_EQ(session.shown_position(), 1);
    EXPECT_EQ(graph->picture().shown, 1) << "the cursor moved with it";
    view.analyze_position();
    session.shut_down();
}

TEST(EvaluationGraphArt, BarsRiseForWhiteAndFallForBlackWithTheBlundersMarked) {
    using namespace evaluation_graph_art;
    GraphPicture picture;
    picture.heights = {1.0, std::nullopt, -1.0};
    picture.blunders = {2};
    picture.palette = "GREEN";
    const QSize size(90, 45);  // 3-pixel dots: 28 columns, 13 rows
    const QImage image = render(picture, size, 3.0);
    ASSERT_EQ(image.size(), size);
    const QColor lit("#10200A");
    const auto lit_at = [&](int column, int row) {
        const double x0 = (90 - 28 * 3.0) / 2.0, y0 = (45 - 13 * 3.0) / 2.0;
        return image.pixelColor(static_cast<int>(x0 + column * 3 + 1), static_cast<int>(y0 + row * 3 + 1)) == lit;
    };
    EXPECT_TRUE(lit_at(2, 1)) << "White winning fills up to the row under the top";
    EXPECT_FALSE(lit_at(2, 0));
    EXPECT_FALSE(lit_at(12, 3)) << "an unknown score draws no bar";
    EXPECT_TRUE(lit_at(20, 11)) << "Black winning fills down";
    EXPECT_TRUE(lit_at(20, 0)) << "the blunder's mark on the top row";
    EXPECT_TRUE(lit_at(20, 12)) << "and on the bottom row";
    for (const auto& [column, expected] : {std::pair{1, 0}, std::pair{10, 1}, std::pair{27, 2}})
        EXPECT_EQ(position_at(QPoint(static_cast<int>(3 + column * 3 + 1), 20), size, 3, 3.0), expected) << column;
    EXPECT_EQ(position_at(QPoint(1, 20), size, 3, 3.0), std::nullopt) << "the margin holds no position";
}

}  // namespace
}  // namespace kx
