// The series-long median of the runner's overhead, kept in bounded memory.

#include "core/match/move_overheads.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

TEST(MoveOverheads, MedianToTheMicrosecondAndSlowMovesAtTheCap) {
    struct Case {
        std::vector<double> ms;
        double median;
    };
    const Case cases[] = {
        {{}, 0.0},
        {{0.022}, 0.022},
        {{0.5, 0.0211, 3.0}, 0.5},             // order does not matter
        {{0.010, 0.020, 0.030, 0.040}, 0.030},  // the upper middle of an even count
        {{-1.0, 0.0004}, 0.0},                  // below a microsecond, or a clock step back
        {{250.0, 400.0, 0.1}, OVERHEAD_BINS_MS},
        {{9.9994, 9.9994, 1.0}, 9.999},
    };
    for (const Case& c : cases) {
        MoveOverheads overheads;
        for (const double ms : c.ms) overheads.add(ms);
        EXPECT_EQ(overheads.count(), c.ms.size());
        EXPECT_NEAR(overheads.median_ms(), c.median, 1e-9) << ::testing::PrintToString(c.ms);
    }
}

}  // namespace
}  // namespace kx
