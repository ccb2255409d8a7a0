#pragma once
// The emulator folder an edition of the program may come with, and the preparation of its
// contents from the emulator's own listings. Pure apart from the file checks; any thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine/computers.h"
#include "core/machine/machine_list.h"

namespace kx {

inline constexpr const char* BUNDLE_FOLDER = "cb_emu";

// MessChess\MessChess.exe under a CB-Emu folder.
[[nodiscard]] std::filesystem::path emulator_of(const std::filesystem::path& cb_emu_dir);
// MessChess\Hiarcs\MessChess.lst under a CB-Emu folder.
[[nodiscard]] std::filesystem::path messchess_list_of(const std::filesystem::path& cb_emu_dir);

[[nodiscard]] std::optional<std::filesystem::path> bundled_folder(const std::filesystem::path& base);
[[nodiscard]] std::optional<std::filesystem::path> bundle_batch_path(const std::optional<std::filesystem::path>& folder,
                                                                     const Computer* computer);
// For a saved engine of one of the thirteen names that points elsewhere: the edition's batch file.
[[nodiscard]] std::optional<std::filesystem::path> bundle_batch_for_entry(
    std::string_view entry_name, const std::filesystem::path& entry_path,
    const std::optional<std::filesystem::path>& bundle);
[[nodiscard]] std::string bundle_list_text(std::string_view list_text);
[[nodiscard]] std::map<std::string, std::string> parents_from_listclones(std::string_view text);
[[nodiscard]] std::vector<std::string> missing_sets_from_verifyroms(std::string_view text);
[[nodiscard]] std::vector<std::string> rom_sets_for(const MachineRecord& machine,
                                                    const std::map<std::string, std::string>& parents);

}  // namespace kx
