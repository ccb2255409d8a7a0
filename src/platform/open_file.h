#pragma once
// Opening a C stream by a path of any characters.

#include <cstdio>
#include <filesystem>

namespace kx {

// std::fopen for `file`, whatever characters its name holds: on Windows the name goes to the
// system in UTF-16 (_wfopen), so it need not fit the ANSI code page. `mode` is one of fopen's
// modes ("rb", "wb", "ab", ...), in ASCII. Null when the file cannot be opened; the caller
// closes the stream with std::fclose.
[[nodiscard]] std::FILE* open_file(const std::filesystem::path& file, const char* mode) noexcept;

}  // namespace kx
