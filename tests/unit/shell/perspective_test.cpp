#include "core/shell/perspective.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx {
namespace {

TEST(SolveLinear, SolvesWithPivotingAndRefusesASingularSystem) {
    // The first pivot is 0: only a row swap lets the elimination go on.
    const auto x = solve_linear({{0, 2, 1}, {1, 1, 1}, {2, 1, 3}}, {7, 6, 13});
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], 2, 1e-12);
    EXPECT_NEAR(x[2], 3, 1e-12);
    try {
        (void)solve_linear({{1, 2}, {2, 4}}, {1, 2});
        FAIL() << "a singular system was solved";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ(error.what(), "singular perspective");
    }
    EXPECT_THROW((void)solve_linear({{1, 2}}, {1}), std::invalid_argument);
}

TEST(PerspectiveCoefficients, MapsTheSplashCornersBackToTheFlatBoardsCorners) {
    // The splash frame's lean at 800 x 420, corners relative to the clipped box's origin (400, 37).
    const double w = 800, h = 420, s = 536;
    const std::array<Point2, 4> quad{{{0.5 * w, 0.17 * h}, {1.02 * w, 0.09 * h}, {1.2 * w, 1.02 * h},
                                      {0.33 * w, 1.16 * h}}};
    std::array<Point2, 4> destination{};
    for (std::size_t i = 0; i < 4; ++i) destination[i] = {quad[i].x - 264, quad[i].y - 37};
    const std::array<Point2, 4> source{{{0, 0}, {s, 0}, {s, s}, {0, s}}};
    const PerspectiveCoefficients k = perspective_coefficients(destination, source);
    for (std::size_t i = 0; i < 4; ++i) {
        const Point2 back = map_back(k, destination[i]);
        EXPECT_NEAR(back.x, source[i].x, 1e-6) << i;
        EXPECT_NEAR(back.y, source[i].y, 1e-6) << i;
    }
    // A plain scaling is found as one: no perspective terms.
    const PerspectiveCoefficients scale =
        perspective_coefficients({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    EXPECT_NEAR(scale[0], 0.5, 1e-12);
    EXPECT_NEAR(scale[4], 0.5, 1e-12);
    EXPECT_NEAR(scale[6], 0.0, 1e-12);
    EXPECT_NEAR(scale[7], 0.0, 1e-12);
    // Three corners on one line span no plane.
    EXPECT_THROW((void)perspective_coefficients({{{0, 0}, {1, 1}, {2, 2}, {0, 5}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}),
                 std::domain_error);
}

}  // namespace
}  // namespace kx
