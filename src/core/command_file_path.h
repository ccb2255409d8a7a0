#pragma once
// Where an engine process finds its command file: a name of its own in a folder of ours.
//
// The folder lies in the temporary folder and only this user may enter it, so that nobody
// else can plant or read a command file. Safe from any thread.

#include <filesystem>
#include <string>

namespace kx {

inline constexpr const char* COMMAND_FILE_PREFIX = "kelmorathix_";
inline constexpr const char* COMMAND_FILE_SUFFIX = ".cmd";

// "<temp_root>/kelmorathix-<user id>", created with mode 0700 and checked to be a real folder
// of this user (Windows: "kelmorathix" in the user's own temporary folder). When another
// user or a link holds that name, a fresh private folder is made instead. May not exist
// when the temporary folder cannot be written; writers then fail quietly.
[[nodiscard]] std::filesystem::path command_file_folder(const std::filesystem::path& temp_root);

// "kelmorathix_" + 32 lower-case hexadecimal digits of a fresh random identifier + ".cmd", in
// the command file folder of the system's temporary folder. The file is not created.
[[nodiscard]] std::filesystem::path new_command_file_path();

}  // namespace kx
