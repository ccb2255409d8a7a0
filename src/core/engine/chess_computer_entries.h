#pragma once
// The saved-engine entries of emulated chess computers, as the chess computer dialogs make them:
// one of the thirteen of the catalogue, any machine of an emulator's machine list, and a saved
// computer re-pointed at the edition's own emulator folder. Batch files are written as needed.
//
// Each function works on the settings object it is given; the caller reads and writes the
// settings file (user-interface thread). Pure apart from the batch files and the log line.

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/app_config.h"
#include "core/engine/engine_library.h"
#include "core/machine/computers.h"
#include "core/machine/machine_list.h"

namespace kx {

// Where batch files go and which display plugin they name.
struct BatchPlace {
    std::filesystem::path folder;       // the user data folder's "messchess"
    std::filesystem::path plugin_root;  // the program's "mame_plugin"
};

struct ComputerEntry {
    std::optional<EngineSpec> entry;  // none when refused
    bool saved = false;               // a saved engine (else made for one start)
    bool settings_changed = false;    // the caller writes the settings
    std::string message;              // the refusal, or a warning for the user
};

// `cb_emu`: the emulator folder; `bundle`: the edition's folder when that is it.
[[nodiscard]] ComputerEntry chess_computer_entry(Json& settings, const Computer& computer,
                                                 const std::filesystem::path& cb_emu,
                                                 const std::optional<std::filesystem::path>& bundle,
                                                 const BatchPlace& place, bool save = true);

[[nodiscard]] ComputerEntry messchess_entry(Json& settings, const MachineRecord& machine,
                                            const std::filesystem::path& cb_emu, const BatchPlace& place,
                                            bool keep = false);

// A saved computer of the thirteen that points elsewhere, pointed at the edition's batch file;
// any other entry unchanged.
[[nodiscard]] ComputerEntry entry_from_bundle(Json& settings, const EngineSpec& entry,
                                              const std::optional<std::filesystem::path>& bundle);

}  // namespace kx
