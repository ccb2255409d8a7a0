#pragma once
// The emulator's machine list (MessChess.lst): one machine a line, "key; arguments; full name"
// and, for a machine of the newer emulator, a fourth field. Also where a CB-Emu folder keeps it,
// and the brand words the import dialog offers as filters. Pure apart from the folder look-ups;
// any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr const char* MESSCHESS_PROGRAM = "MessChess";
inline constexpr const char* MESSNEW_PROGRAM = "MessNew";
inline constexpr std::size_t BRAND_KEYS = 9;
// The list's own folder and at most this many above it may be the CB-Emu folder.
inline constexpr int ROOT_SEARCH_LEVELS = 8;
// The list is looked for at most two folders below MessChess, and among at most this many
// entries (more: no list), so that a folder chosen by mistake cannot stall the dialog.
inline constexpr int LIST_SEARCH_DEPTH = 2;
inline constexpr std::size_t LIST_SEARCH_ENTRIES = 20000;

struct MachineRecord {
    std::string machine;  // the key, as written in the list
    std::string args;     // the emulator's arguments, the key first
    std::string name;     // the full name
    std::string program = MESSCHESS_PROGRAM;
    bool operator==(const MachineRecord&) const = default;
};

[[nodiscard]] std::vector<MachineRecord> parse_messchess_list(std::string_view text);

// The CB-Emu folder of a machine list: the first folder from the list's own upwards that holds an
// emulator, else the folder two levels above the list's.
[[nodiscard]] std::filesystem::path messchess_root(const std::filesystem::path& list_path);

// The machine list of a CB-Emu folder, or none.
[[nodiscard]] std::optional<std::filesystem::path> find_messchess_list(const std::filesystem::path& folder);

// The filter words: first words of the names, most frequent first, those seen at least twice
// among the first `limit`.
[[nodiscard]] std::vector<std::string> brand_keys(const std::vector<std::string>& names,
                                                  std::size_t limit = BRAND_KEYS);

}  // namespace kx
