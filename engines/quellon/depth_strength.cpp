#include "engines/quellon/depth_strength.h"

#include <array>
#include <cstdint>

namespace kx::quellon {

namespace {

// By depth: chosen by playing each level's depth against opponents of its rating (bench/quellon_ladder.sh).
constexpr std::array<int, 13> MARGIN_BY_DEPTH = {0, 480, 370, 400, 450, 385, 250, 70, 40, 0, 30, 0, 0};

}  // namespace

int depth_margin(int depth) {
    return depth >= 0 && depth < int(MARGIN_BY_DEPTH.size()) ? MARGIN_BY_DEPTH[std::size_t(depth)] : 0;
}

int depth_variation(chess::zobrist::Key key, chess::Move move, int margin) {
    if (margin <= 0) return 0;
    std::uint64_t z = key ^ (std::uint64_t(move.raw()) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return int(z % std::uint64_t(margin + 1));
}

}  // namespace kx::quellon
