#include <string>
#include <vector>

#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"
#include "core/base/version.h"
#include "core/machine/emulator_startup.h"
#include "platform/app_identity.h"
#include "render/console_fonts.h"
#include "ui/console_application.h"
#include "ui/console/retro_chess_app.h"

int main(int argc, char* argv[]) {
    using namespace kx;
    diagnostic_log("start version " + display_version() + " (" + build_stamp() +
                   ") frozen=" + (is_frozen() ? "True" : "False") + " exe=" + executable_path().string());
    repair_emulator_files_at_start();
    set_windows_app_identity();
    ConsoleApplication application(argc, argv);
    register_console_fonts();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    RetroChessApp window;
    for (const std::string& argument : arguments) {
        if (argument == SMOKE_TEST_ARGUMENT) return window.run_smoke_test(arguments);
    }
    window.show();
    window.show_console();
    const int code = application.exec();
    diagnostic_log("main loop ended, exiting");
    return code;
}
