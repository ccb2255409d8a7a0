#pragma once
// Where the program's own files and the user's data live.
//
// "Frozen" means the packaged executable: its folder holds the packaged data folder
// retro_chess_app/data. A development run finds its resources in the source tree.

#include <filesystem>
#include <optional>
#include <string>

namespace kx {

inline constexpr const char* PORTABLE_MARKER = "KELMORATHIX_PORTABLE.txt";
inline constexpr const char* USER_DATA_FOLDER_NAME = "KELMORATHIX";
inline constexpr const char* PORTABLE_DATA_FOLDER_NAME = "config";
inline constexpr const char* PACKAGED_DATA_FOLDER = "retro_chess_app/data";

[[nodiscard]] std::filesystem::path executable_path();
[[nodiscard]] std::filesystem::path program_directory();
[[nodiscard]] bool is_frozen(const std::filesystem::path& program_dir = program_directory());

// The portable marker is honoured only for the packaged executable.
[[nodiscard]] std::filesystem::path user_data_directory(
    const std::optional<std::filesystem::path>& program_dir = std::nullopt,
    std::optional<bool> frozen = std::nullopt);

[[nodiscard]] std::filesystem::path resource_root();
[[nodiscard]] std::filesystem::path assets_directory();
[[nodiscard]] std::filesystem::path packaged_data_directory();

struct DeliveredEngines {
    std::filesystem::path quellon;
    std::filesystem::path treva96;
    std::filesystem::path vantrosk;
    std::filesystem::path ostlinder;
};

// The four engines that ship with the program ("QuellonCpp.exe" etc.; no ".exe" off Windows).
[[nodiscard]] DeliveredEngines delivered_engine_paths(const std::filesystem::path& root, bool frozen);
[[nodiscard]] DeliveredEngines delivered_engine_paths();

// Absolute, lexically normal, case-folded where the platform ignores case: the form in which
// engine paths are compared and stored as keys.
[[nodiscard]] std::string normalised_path(const std::filesystem::path& path);

}  // namespace kx
