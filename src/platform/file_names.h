#pragma once
// How the operating system names and compares files.

namespace kx {

// What ends the name of a program file: ".exe" on Windows, nothing elsewhere.
[[nodiscard]] const char* executable_suffix() noexcept;

// True where the file system takes names that differ only in the case of ASCII letters for one
// file (Windows), so that two such paths must compare equal.
[[nodiscard]] bool file_names_ignore_case() noexcept;

}  // namespace kx
