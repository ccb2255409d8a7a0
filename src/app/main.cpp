/*
 * Starts the desktop program: startup repairs and identity first, then the Qt application, fonts
 * and main window, and finally the event loop, whose exit code is returned. A smoke-test argument
 * branches off before the normal window is built.
 */
#include <QTimer>
#include <string>
#include <vector>

#include "core/base/app_paths.h"
#include "core/base/command_line.h"
#include "core/base/diagnostic_log.h"
#include "core/base/version.h"
#include "core/machine/emulator_startup.h"
#include "platform/app_identity.h"
#include "render/console_fonts.h"
#include "ui/console_application.h"
#include "ui/console/retro_chess_app.h"
#include "ui/games/games_view.h"
#include "ui/window_chrome.h"

int main(int argc, char* argv[]) {
    using namespace kx;
    diagnostic_log("start version " + display_version() + " (" + build_stamp() +
                   ") frozen=" + (is_frozen() ? "True" : "False") + " exe=" + executable_path().string());
    repair_emulator_files_at_start();
    set_windows_app_identity();
    // Qt needs its application object before any window or font is created.
    ConsoleApplication application(argc, argv);
    register_console_fonts();
    const TitleBarWatcher title_bars;
    // Skips argv[0], the program's own name.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == SMOKE_TEST_ARGUMENT) return RetroChessApp().run_smoke_test(arguments);
    }
    RetroChessApp window(nullptr, StandardEngineStart::on_worker);
    const auto file = file_argument(arguments);
    if (file) diagnostic_log("file on the command line: " + file->string());
    // The file is opened from the callback, not here; it is captured by value, while the window is
    // captured by reference and outlives the event loop.
    window.show_splash([&window, file] {
        if (file) window.games().open_file(*file);
    });
    window.show();
    apply_title_bar(window, true);
    // The icon files are read once the window is up, so they never hold its first frame.
    QTimer::singleShot(0, &window, [] { set_application_icon(); });
    const int code = application.exec();
    diagnostic_log("main loop ended, exiting");
    return code;
}
