#include "core/base/local_time.h"

#include <ctime>

#include "platform/local_calendar.h"

namespace kx {

std::string format_local_time(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const std::tm local = local_calendar_time(seconds);
    char buffer[64];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

}  // namespace kx
