#pragma once
// Handing a written file's bytes to the disk.

#include <cstdio>

namespace kx {

// After fflush: returns once the operating system has put the file's bytes on the disk (POSIX:
// fsync; Win32: _commit). False when it could not.
[[nodiscard]] bool sync_to_disk(std::FILE* stream) noexcept;

}  // namespace kx
