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

// Appends `content` to `file` (created when missing) in one write, then as write_file_durably. A
// process killed meanwhile leaves the file as it was or with the whole content: one write to a
// regular file is not split by a signal. False on any failure.
[[nodiscard]] bool append_file_durably(const std::filesystem::path& file, std::string_view content) noexcept;

}  // namespace kx
