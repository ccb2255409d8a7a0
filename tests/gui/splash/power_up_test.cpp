#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/app_config.h"
#include "core/base/diagnostic_log.h"
#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "ui/board_canvas.h"
#include "ui/console/retro_chess_app.h"
#include "ui/console_dialog.h"
#include "ui/engines/engines_view.h"
#include "ui/engines/starting_engine_window.h"
#include "ui/splash/closing_card.h"
#include "ui/splash/power_cards_view.h"
#include "ui/splash/splash_card.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// The program's own start: the standard engine on a worker, the splash first.
class PowerUp : public ::testing::Test {
protected:
    void start(const Json& settings) {
        const fs::path folder = data.path() / "KELMORATHIX";
        fs::create_directories(folder);
        std::ofstream(folder / SETTINGS_FILE_NAME) << settings.dump();
        app = std::make_unique<RetroChessApp>(nullptr, StandardEngineStart::on_worker);
        app->show_splash();
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    void TearDown() override {
        box_watcher.stop();
        if (app) app->close_application();
    }
    // Answers the console's message boxes as a user would and keeps their texts.
    void watch_boxes() {
        QObject::connect(&box_watcher, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<ConsoleDialog*>(QApplication::activeModalWidget())) {
                for (const QLabel* label : box->findChildren<QLabel*>()) boxes += label->text().toStdString() + "|";
                box->answer(DialogAnswer{});
            }
        });
        box_watcher.start(20);
    }
    std::string log_text() const {
        std::ifstream in(data.path() / "KELMORATHIX" / LOG_FILE_NAME);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static Json engine_at(const std::string& name) {
        return {{"standard_engine_path", (fs::path(KX_BIN_DIR) / name).string()}};
    }

    testing::TempFolder data;
    testing::ScopedEnv local_app_data{"LOCALAPPDATA", data.path().string()};
    std::unique_ptr<RetroChessApp> app;
    QTimer box_watcher;
    std::string boxes;
};

TEST_F(PowerUp, TheSplashComesBeforeTheEngineHasStartedAndTheConsoleWaitsBehindStartingEngine) {
    testing::ScopedEnv slow{"FAKE_ENGINE_UCIOK_DELAY_MS", "1500"};
    start(engine_at("fake_engine_normal"));
    // The window is up while the handshake still runs.
    EXPECT_EQ(app->session().engine().adapter, nullptr);
    EXPECT_TRUE(app->engines().standard_engine_starting());
    ASSERT_NE(app->power_cards().splash(), nullptr);
    EXPECT_EQ(app->widgets().board_canvas, nullptr);  // no console behind the card yet

    QTest::keyClick(app.get(), Qt::Key_Shift);
    ASSERT_NE(app->widgets().board_canvas, nullptr);
    EXPECT_TRUE(testing::wait_until([&] { return app->findChild<StartingEngineWindow*>() != nullptr; }, 2000));
    ASSERT_TRUE(testing::wait_until([&] { return !app->engines().standard_engine_starting(); }, 15000));
    ASSERT_NE(app->session().engine().adapter, nullptr);
    EXPECT_EQ(app->session().engine().path.filename(), "fake_engine_normal");
    EXPECT_EQ(app->startup_warning(), "");
    EXPECT_TRUE(testing::wait_until([&] { return app->findChild<StartingEngineWindow*>() == nullptr; }, 2000));
}

TEST_F(PowerUp, AStandardEngineThatFailsFallsBackToTreva96AndTheWarningComesOnceTheConsoleStands) {
    watch_boxes();
    start(engine_at("fake_engine_exit_nonzero"));
    ASSERT_TRUE(testing::wait_until([&] { return !app->engines().standard_engine_starting(); }, 15000));
    EXPECT_EQ(app->session().engine().path, delivered_engine_paths().treva96);
    EXPECT_NE(app->startup_warning().find("The standard engine failed to start"), std::string::npos);
    QTest::qWait(100);
    EXPECT_EQ(boxes, "") << "no box over the splash";
    app->power_cards().dismiss_splash();
    EXPECT_TRUE(testing::wait_until([&] { return boxes.find("The standard engine failed to start") != std::string::npos; }, 3000))
        << boxes;
}

TEST_F(PowerUp, ClosingShowsTheClosingCardOnceThenTheWindowGoes) {
    start(Json::object());
    app->power_cards().dismiss_splash();
    ASSERT_NE(app->widgets().board_canvas, nullptr);
    app->close();
    ASSERT_NE(app->power_cards().closing(), nullptr);
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(app->centralWidget(), app->power_cards().closing());
    app->close();  // a second request while the card shows
    EXPECT_TRUE(app->isVisible());
    EXPECT_TRUE(testing::wait_until([&] { return !app->isVisible(); }, 4000));
    const std::string log = log_text();
    const auto count = [&](const std::string& line) {
        std::size_t n = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("close requested"), 2u);
    EXPECT_EQ(count("engine closed"), 1u);
    EXPECT_EQ(count("window destroyed"), 1u);
}

TEST_F(PowerUp, ClosingWhileTheSplashIsUpSkipsTheClosingCard) {
    start(Json::object());
    app->close();
    EXPECT_EQ(app->power_cards().closing(), nullptr);
    EXPECT_FALSE(app->isVisible());
    EXPECT_NE(log_text().find("window destroyed"), std::string::npos);
}

}  // namespace
}  // namespace kx
