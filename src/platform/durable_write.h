#pragma once
// Writing a file so that its content survives a crash of the system.

#include <filesystem>
#include <string_view>

namespace kx {

// Writes `content` as the whole of `file` (created, or emptied first when it exists) and returns
// only once the operating system has put the bytes on the disk (POSIX: fsync; Win32: _commit).
// False on any failure: the file may then exist and hold part of the content. The caller makes
// the replacement atomic by writing a twin and renaming it over the target.
[[nodiscard]] bool write_file_durably(const std::filesystem::path& file, std::string_view content) noexcept;

}  // namespace kx
