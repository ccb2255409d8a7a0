#pragma once
// How the operating system names and compares files.

namespace kx {

// What ends the name of a program file: ".exe" on Windows, nothing elsewhere.
[[nodiscard]] const char* executable_suffix() noexcept;

// True where the file system takes names that differ only in the case of ASCII letters for one
// file (Windows), so that two such paths must compare equal.
[[nodiscard]] bool file_names_ignore_case() noexcept;

// The file-dialog pattern that matches every file: "*.*" on Windows; "*" elsewhere, where program
// files and many others have no extension for "*.*" to match.
[[nodiscard]] const char* all_files_pattern() noexcept;

}  // namespace kx
