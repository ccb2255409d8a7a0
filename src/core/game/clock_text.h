#pragma once
// The text a seven-segment clock display shows for a remaining or elapsed time.

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

// "--:--" without a value. Otherwise whole seconds (a started second is not rounded up, a negative
// time shows as zero): "MM:SS" below one hour, "H:MM:SS" from one hour on, hours without a leading zero.
[[nodiscard]] std::string clock_text(std::optional<std::int64_t> milliseconds);

}  // namespace kx
