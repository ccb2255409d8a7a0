/*
 * Checks that clock_text shows milliseconds as minutes and seconds, adds hours from 3,600,000 on,
 * and has fixed texts for a missing or negative time.
 */
#include "core/game/clock_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx {
namespace {

TEST(ClockText, FormatsTimesAsTheClockShowsThem) {
    const struct {
        std::optional<std::int64_t> milliseconds;
        const char* text;
    } cases[] = {
        {std::nullopt, "--:--"},
        {0, "00:00"},
        {-1500, "00:00"},
        {999, "00:00"},  // a started second is not rounded up
        {245'000, "04:05"},
        {3'599'999, "59:59"},
        {3'600'000, "1:00:00"},
        {6'059'000, "1:40:59"},
        {35'999'999, "9:59:59"},
        {36'000'000, "10:00:00"},
        {std::numeric_limits<std::int64_t>::min(), "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(clock_text(c.milliseconds), c.text) << c.text;
}

// The maximum is 9,223,372,036,854,775 whole seconds: 2,562,047,788,015 hours and 775 seconds,
// hence 12:55 at the end.
TEST(ClockText, HugeValuesStayWellFormed) {
    const std::string text = clock_text(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(text, "2562047788015:12:55");
}

}  // namespace
}  // namespace kx
