#pragma once
// The number by which the operating system knows this program.

namespace kx {

// This program's process id (POSIX getpid, Win32 _getpid).
[[nodiscard]] long current_process_id() noexcept;

}  // namespace kx
