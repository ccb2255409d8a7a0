#include "core/machine/emulator_startup.h"

#include <exception>
#include <string>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"
#include "core/machine/batch_files.h"
#include "core/machine/emulator_ini.h"

namespace kx {

void repair_emulator_files(const std::filesystem::path& messchess_folder, const std::filesystem::path& plugin_root,
                           const std::optional<std::filesystem::path>& cb_emu_dir) {
    try {
        const int rewritten = headless_messchess_batches(messchess_folder, plugin_root);
        if (rewritten > 0)
            diagnostic_log(std::to_string(rewritten) +
                           " MessChess batch file(s) in the settings folder now start the emulator headless");
    } catch (const std::exception& error) {
        diagnostic_log(std::string("MessChess batch conversion skipped: ") + error.what());
    }
    if (!cb_emu_dir || cb_emu_dir->empty()) return;
    try {
        const int repaired = repair_messchess_inis(*cb_emu_dir);
        if (repaired > 0)
            diagnostic_log(std::to_string(repaired) + " ini file(s) of the CB-Emu at " + cb_emu_dir->string() +
                           " put back as they were before our batch files");
    } catch (const std::exception& error) {
        diagnostic_log(std::string("CB-Emu ini repair skipped: ") + error.what());
    }
}

void repair_emulator_files_at_start() {
    const std::filesystem::path user_data = user_data_directory();
    std::optional<std::filesystem::path> cb_emu_dir;
    try {
        const auto setting = app_config_value(user_data, "cb_emu_dir");
        if (setting && setting->is_string()) cb_emu_dir = std::filesystem::path(setting->get<std::string>());
    } catch (const std::exception& error) {
        diagnostic_log(std::string("CB-Emu ini repair skipped: ") + error.what());
    }
    repair_emulator_files(user_data / MESSCHESS_FOLDER, packaged_data_directory() / MAME_PLUGIN_FOLDER, cb_emu_dir);
}

}  // namespace kx
