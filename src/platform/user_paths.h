#pragma once
// Where the operating system keeps this user's folder and this program's file.

#include <filesystem>

namespace kx {

// The user's home folder as the environment names it: USERPROFILE on Windows, HOME elsewhere.
// Empty when the variable is unset or empty; the caller chooses the fallback.
[[nodiscard]] std::filesystem::path home_directory();

// The file of the running program, links resolved (Linux: /proc/self/exe; Win32:
// GetModuleFileNameW). Empty when the system cannot tell.
[[nodiscard]] std::filesystem::path running_program_path();

}  // namespace kx
