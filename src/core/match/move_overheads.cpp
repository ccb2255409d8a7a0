#include "core/match/move_overheads.h"

#include <algorithm>
#include <cmath>

namespace kx {

void MoveOverheads::add(double ms) {
    const double scaled = std::floor(std::max(ms, 0.0) * OVERHEAD_BINS_PER_MS);
    const auto bin = scaled >= BINS ? BINS : static_cast<int>(scaled);
    ++bins_[static_cast<std::size_t>(bin)];
    ++count_;
}

double MoveOverheads::median_ms() const {
    if (count_ == 0) return 0;
    const std::uint64_t wanted = count_ / 2;  // zero-based rank of the median
    std::uint64_t seen = 0;
    for (int bin = 0; bin <= BINS; ++bin) {
        seen += bins_[static_cast<std::size_t>(bin)];
        if (seen > wanted) return static_cast<double>(bin) / OVERHEAD_BINS_PER_MS;
    }
    return OVERHEAD_BINS_MS;
}

}  // namespace kx
