#pragma once
// The runner's overhead per move over a whole series, in memory that does not grow with the series:
// a count per microsecond up to OVERHEAD_BINS_MS, and the slower moves counted together above it.
// The median is exact to the microsecond below the cap; a median above it reads as the cap.

#include <array>
#include <cstdint>

namespace kx {

inline constexpr int OVERHEAD_BINS_MS = 10;
inline constexpr int OVERHEAD_BINS_PER_MS = 1000;

class MoveOverheads {
public:
    void add(double ms);
    [[nodiscard]] std::uint64_t count() const { return count_; }
    // The middle value (the upper of the two middle ones for an even count); 0 without any.
    [[nodiscard]] double median_ms() const;

private:
    static constexpr int BINS = OVERHEAD_BINS_MS * OVERHEAD_BINS_PER_MS;
    std::array<std::uint64_t, BINS + 1> bins_{};  // the last one: at or above the cap
    std::uint64_t count_ = 0;
};

}  // namespace kx
