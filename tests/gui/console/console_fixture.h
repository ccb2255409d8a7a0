#pragma once
// The whole console on a fresh user data folder, started with the settings given, closed as a user
// closes it; a click on a board square.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/board_canvas.h"
#include "ui/console/retro_chess_app.h"

namespace kx::testing {

class ConsoleFixture : public ::testing::Test {
protected:
    void start(const Json& settings = Json::object()) {
        const std::filesystem::path folder = data.path() / "KELMORATHIX";
        std::filesystem::create_directories(folder);
        if (!settings.empty()) std::ofstream(folder / SETTINGS_FILE_NAME) << settings.dump();
        app = std::make_unique<RetroChessApp>();
        app->show();
        app->show_console();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        QTest::qWait(50);
    }
    void TearDown() override {
        if (app) app->close_application();
    }
    void click(chess::Square square) {
        BoardCanvas* canvas = app->widgets().board_canvas;
        const CanvasPoint centre = canvas->board_geometry().square_centre(square);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(centre.x), int(centre.y)));
    }
    [[nodiscard]] Json saved_settings() const {
        return read_engine_config(data.path() / "KELMORATHIX" / SETTINGS_FILE_NAME);
    }

    TempFolder data;
    ScopedEnv local_app_data{"LOCALAPPDATA", data.path().string()};
    std::unique_ptr<RetroChessApp> app;
};

}  // namespace kx::testing
