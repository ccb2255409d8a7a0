#pragma once
// Breaking a moment into the local calendar.

#include <ctime>

namespace kx {

// `seconds` since the epoch as a date and time in the local time zone, from any thread
// (POSIX localtime_r, Win32 localtime_s: neither shares std::localtime's static result).
// All fields zero when the system cannot convert it.
[[nodiscard]] std::tm local_calendar_time(std::time_t seconds) noexcept;

}  // namespace kx
