#pragma once
// The perspective fit behind the splash board's lean: eight coefficients a..h with
//   u = (a x + b y + c) / (g x + h y + 1),   v = (d x + e y + f) / (g x + h y + 1)
// that carry an output point (x, y) back to the flat picture's (u, v). Pure functions.

#include <array>
#include <vector>

namespace kx {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

using PerspectiveCoefficients = std::array<double, 8>;

// Pivots smaller than this in size mean the corners do not span a plane.
inline constexpr double SINGULAR_PIVOT = 1e-12;

// Gauss-Jordan elimination with partial pivoting of the square system `rows` x = `rhs`. Throws
// std::domain_error("singular perspective") when a pivot is too small.
[[nodiscard]] std::vector<double> solve_linear(std::vector<std::vector<double>> rows, std::vector<double> rhs);

// The map that takes each of the four `destination` corners to its `source` corner.
[[nodiscard]] PerspectiveCoefficients perspective_coefficients(const std::array<Point2, 4>& destination,
                                                               const std::array<Point2, 4>& source);

// Where `point` of the output comes from in the flat picture.
[[nodiscard]] Point2 map_back(const PerspectiveCoefficients& k, Point2 point);

}  // namespace kx
