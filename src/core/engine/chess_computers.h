#pragma once
// What the chess computer dialogs decide without a window: where the emulator is, the lines of
// MALVERIN'S CHOICE and of the machine-list chooser, and the import of chosen machines as saved
// engines. The caller reads and writes the settings file (user-interface thread); the rest is
// pure apart from file checks.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/app_config.h"
#include "core/engine/chess_computer_entries.h"
#include "core/machine/computers.h"
#include "core/machine/machine_list.h"

namespace kx {

// MALVERIN'S CHOICE's columns: the name and the programmers are cut to one less than their width.
inline constexpr std::size_t NAME_COLUMN = 41;
inline constexpr std::size_t YEAR_COLUMN = 6;
inline constexpr std::size_t PROGRAMMERS_COLUMN = 31;
inline constexpr std::size_t TELLS_COLUMN = 28;
inline constexpr const char* MOVE_ONLY = "its move only";
inline constexpr const char* NOT_IN_CB_EMU = "not in your CB-Emu";
inline constexpr const char* SAVED_MARK = "saved";
inline constexpr const char* NO_CHARACTER = "press HISTORY on the console for its story.";

// The edition's own emulator folder, when this edition comes with one.
[[nodiscard]] std::optional<std::filesystem::path> edition_emulator_folder();
// True when `folder` holds MessChess\MessChess.exe.
[[nodiscard]] bool holds_emulator(const std::filesystem::path& folder);
// The setting "cb_emu_dir" when it holds the emulator.
[[nodiscard]] std::optional<std::filesystem::path> stored_cb_emu(const Json& settings);
// The emulator folder known without asking: the edition's, else the stored one.
[[nodiscard]] std::optional<std::filesystem::path> known_emulator_folder(const Json& settings);
// The standard engine, a saved computer of the thirteen, pointed at the edition's batch file
// (`entry_from_bundle`); true when the settings changed and are to be written.
bool standard_engine_from_bundle(Json& settings, const std::optional<std::filesystem::path>& edition);
// Batch files into the user data folder's "messchess", naming the program's display plugin.
[[nodiscard]] BatchPlace user_batch_place();

// The column heading and one line of the list; `saved` when a saved engine has the row's name.
[[nodiscard]] std::string curated_heading();
[[nodiscard]] std::string curated_line(const CuratedRow& row, bool saved);
// The selected computer: its name, year and programmers, and its playing character.
[[nodiscard]] std::string curated_description(const CuratedRow& row);
// The machine keys of a user's CB-Emu list; none without a readable list.
[[nodiscard]] std::optional<std::set<std::string>> available_machines(const std::filesystem::path& cb_emu);

// The machines whose full name or key holds the filter (trimmed, any case), by full name.
[[nodiscard]] std::vector<MachineRecord> machines_shown(const std::vector<MachineRecord>& machines,
                                                        std::string_view filter);
[[nodiscard]] std::string machine_line(const MachineRecord& machine);
// "ADDED {n} COMPUTER(S) TO SAVED ENGINES".
[[nodiscard]] std::string added_status(std::size_t count);

struct ImportResult {
    std::vector<std::string> names;  // the saved engines added
    std::string message;             // the first refusal or warning, for the user
};
// Each machine its batch file and a saved engine under a free name made from its full name.
[[nodiscard]] ImportResult import_machines(Json& settings, const std::vector<MachineRecord>& machines,
                                           const std::filesystem::path& cb_emu, const BatchPlace& place);

}  // namespace kx
