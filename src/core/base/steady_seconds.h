#pragma once
// Timings are seconds in a double (settings, engine timings); waits and deadlines run on the steady
// clock. The conversions between the two. Pure; any thread.

#include <chrono>

namespace kx {

[[nodiscard]] inline std::chrono::steady_clock::duration steady_duration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Seconds from `start` to `now`.
[[nodiscard]] inline double seconds_since(
    std::chrono::steady_clock::time_point start,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) {
    return std::chrono::duration<double>(now - start).count();
}

}  // namespace kx
