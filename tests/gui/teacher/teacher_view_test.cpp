// The teacher's keys on real push buttons: the COACH key's LED follows the coach (and its saved
// setting), and ANALYZE reads STOP ANALYSIS while analysis runs against our fake engine.

#include "ui/teacher/teacher_view.h"

#include <gtest/gtest.h>

#include "core/base/app_config.h"
#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "render/palette.h"
#include "support/temp_folder.h"
#include "ui/console/console_widgets.h"
#include "ui/push_button.h"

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

}  // namespace
}  // namespace kx
