#pragma once
// Whole numbers for layout and drawing arithmetic, rounded the same way wherever sizes are worked
// out: to the nearest with halves to even (the default floating-point rounding mode), and integer
// division rounded down. Pure; any thread.

#include <cmath>

namespace kx {

[[nodiscard]] inline int nearest_int(double value) { return static_cast<int>(std::nearbyint(value)); }

// `numerator / denominator` rounded towards minus infinity, where C++ rounds towards zero.
[[nodiscard]] constexpr int floor_div(int numerator, int denominator) {
    return numerator / denominator - ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)));
}

}  // namespace kx
