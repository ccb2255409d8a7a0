#pragma once
// CB-Emu's level\Levels.txt: for every machine the Level texts its plugin accepts and what each
// means. Written in the Windows-1252 code page. Parsed files are kept per path and read again
// only when their modification time changes. Thread-safe.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

inline constexpr const char* LEVELS_FILE = "level/Levels.txt";

struct LevelEntry {
    std::string value;
    std::string meaning;
    bool operator==(const LevelEntry&) const = default;
};

using LevelsByMachine = std::map<std::string, std::vector<LevelEntry>>;

// `text` in UTF-8.
[[nodiscard]] LevelsByMachine parse_levels_file(std::string_view text);
[[nodiscard]] std::optional<std::filesystem::path> levels_file_of(const std::filesystem::path& cb_emu);
// The machine's list: its own key, else the longest key of the file it begins with.
[[nodiscard]] std::optional<std::vector<LevelEntry>> levels_from_file(const std::filesystem::path& cb_emu,
                                                                      std::string_view machine);

}  // namespace kx
