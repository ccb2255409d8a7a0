#include "core/shell/perspective.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace kx {

std::vector<double> solve_linear(std::vector<std::vector<double>> rows, std::vector<double> rhs) {
    const std::size_t n = rows.size();
    if (rhs.size() != n) throw std::invalid_argument("system shape");
    for (const auto& row : rows)
        if (row.size() != n) throw std::invalid_argument("system shape");
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        for (std::size_t r = column + 1; r < n; ++r)
            if (std::fabs(rows[r][column]) > std::fabs(rows[pivot][column])) pivot = r;
        if (std::fabs(rows[pivot][column]) < SINGULAR_PIVOT) throw std::domain_error("singular perspective");
        std::swap(rows[pivot], rows[column]);
        std::swap(rhs[pivot], rhs[column]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == column || rows[r][column] == 0.0) continue;
            const double factor = rows[r][column] / rows[column][column];
            for (std::size_t c = column; c < n; ++c) rows[r][c] -= factor * rows[column][c];
            rhs[r] -= factor * rhs[column];
        }
    }
    std::vector<double> solution(n);
    for (std::size_t r = 0; r < n; ++r) solution[r] = rhs[r] / rows[r][r];
    return solution;
}

PerspectiveCoefficients perspective_coefficients(const std::array<Point2, 4>& destination,
                                                 const std::array<Point2, 4>& source) {
    std::vector<std::vector<double>> rows;
    std::vector<double> rhs;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [x, y] = destination[i];
        const auto [u, v] = source[i];
        rows.push_back({x, y, 1, 0, 0, 0, -u * x, -u * y});
        rhs.push_back(u);
        rows.push_back({0, 0, 0, x, y, 1, -v * x, -v * y});
        rhs.push_back(v);
    }
    const std::vector<double> solved = solve_linear(std::move(rows), std::move(rhs));
    PerspectiveCoefficients k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = solved[i];
    return k;
}

Point2 map_back(const PerspectiveCoefficients& k, Point2 point) {
    const double w = k[6] * point.x + k[7] * point.y + 1.0;
    return {(k[0] * point.x + k[1] * point.y + k[2]) / w, (k[3] * point.x + k[4] * point.y + k[5]) / w};
}

}  // namespace kx
