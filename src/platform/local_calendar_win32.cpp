#include "platform/local_calendar.h"

namespace kx {

std::tm local_calendar_time(std::time_t seconds) noexcept {
    std::tm local{};
    if (::localtime_s(&local, &seconds) != 0) local = std::tm{};
    return local;
}

}  // namespace kx
