#pragma once
// Local-time formatting that is safe to call from any thread.

#include <chrono>
#include <string>

namespace kx {

// strftime-style format of a point in time, in the local time zone.
[[nodiscard]] std::string format_local_time(std::chrono::system_clock::time_point when, const char* format);

}  // namespace kx
