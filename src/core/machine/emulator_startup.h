#pragma once
// The two repairs run at every start before the window opens: the user's emulator batch files
// are brought up to the headless flags and the display plugin, and the emulator settings files
// older batch files changed are put back. Each reports to the diagnostic log; neither fails.

#include <filesystem>
#include <optional>

namespace kx {

// The user data folder's folder of batch files, and the program data folder's display plugin root.
inline constexpr const char* MESSCHESS_FOLDER = "messchess";
inline constexpr const char* MAME_PLUGIN_FOLDER = "mame_plugin";

// `messchess_folder`: the user data folder's "messchess"; `cb_emu_dir`: the setting, if any.
void repair_emulator_files(const std::filesystem::path& messchess_folder, const std::filesystem::path& plugin_root,
                           const std::optional<std::filesystem::path>& cb_emu_dir);

// The same for this user: the "messchess" folder of the user data folder, the program's own
// display plugin, and the setting "cb_emu_dir". Call once on the user-interface thread at start.
void repair_emulator_files_at_start();

}  // namespace kx
