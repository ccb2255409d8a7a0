#pragma once
// The levels an emulated computer accepts, offered beside the Level field of UCI OPTIONS: from
// CB-Emu's Levels.txt when it knows the machine, else from the built-in families, else none
// with a general hint. Pure apart from the file reads; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

inline constexpr const char* GENERAL_HINT = "AS THE COMPUTER'S MANUAL WRITES THE LEVEL; THE DEFAULT SHOWS THE FORM";
inline constexpr const char* FILE_HINT =
    "THE LEVELS OF THIS COMPUTER, FROM CB-EMU'S LEVELS.TXT; WHERE A FORM SHOWS m:ss, zz OR n, OVERTYPE IT WITH "
    "YOUR VALUE";
inline constexpr std::size_t ROWS_PER_COLUMN = 24;
// A file value is shown left-aligned in this many characters before its meaning.
inline constexpr std::size_t PRESET_VALUE_WIDTH = 14;
// Only the head of a batch file is searched for its "cd /D" line.
inline constexpr std::size_t BATCH_HEAD_CHARACTERS = 4096;

struct LevelPreset {
    std::string value;
    std::string label;
    bool operator==(const LevelPreset&) const = default;
};

struct LevelFamily {
    std::string family;
    std::vector<std::string> members;
    std::vector<std::string> presets;
    std::string hint;
};

[[nodiscard]] const std::vector<LevelFamily>& families();

[[nodiscard]] std::string machine_of_path(const std::filesystem::path& path);
[[nodiscard]] std::optional<std::filesystem::path> cb_emu_of_batch(const std::filesystem::path& path);
[[nodiscard]] const LevelFamily* family_of(std::string_view machine);
// (start, end) of the first placeholder ("m:ss", "nn", "zz") in a value.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> placeholder_span(std::string_view value);

struct LevelPresets {
    std::vector<LevelPreset> presets;
    std::string hint;
};

// For an own-pace engine started by `engine_path`; `cb_emu` is the emulator folder known
// without asking.
[[nodiscard]] LevelPresets level_presets(const std::filesystem::path& engine_path, bool own_pace,
                                         const std::optional<std::filesystem::path>& cb_emu);
[[nodiscard]] std::size_t preset_columns(std::size_t presets);

}  // namespace kx
