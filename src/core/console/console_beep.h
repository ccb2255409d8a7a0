#pragma once
// The console's own beep: one short pure tone for a move, two for a check, built in memory as a mono
// 16-bit PCM WAV image. The finished images are cached per number of beeps and level.
//
// User-interface thread only: the level and the cache are not locked. The bytes handed out are copies
// a player thread may keep.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/console/console_options.h"

namespace kx {

inline constexpr int BEEP_RATE = 22050;
inline constexpr double BEEP_FREQUENCY = 1000.0;
inline constexpr int BEEP_TONE_MS = 90;
inline constexpr int BEEP_GAP_MS = 70;
inline constexpr int BEEP_RAMP_MS = 5;
// Share of full scale, in the order of BEEP_LEVEL_NAMES.
inline constexpr std::array<double, 4> BEEP_LEVEL_VOLUMES{0.0, 0.18, 0.35, 0.6};
inline constexpr BeepLevel DEFAULT_BEEP_LEVEL = BeepLevel::normal;
// Where the samples start in what `wav_bytes` writes.
inline constexpr std::size_t WAV_HEADER_BYTES = 44;

[[nodiscard]] double beep_volume(BeepLevel level);
[[nodiscard]] std::optional<BeepLevel> beep_level_from_name(std::string_view name);

// round(rate * ms / 1000) samples of a sine at `frequency`, faded in and out linearly over `ramp_ms`.
[[nodiscard]] std::vector<std::int16_t> tone_samples(int ms = BEEP_TONE_MS, double frequency = BEEP_FREQUENCY,
                                                     double level = BEEP_LEVEL_VOLUMES[2], int rate = BEEP_RATE,
                                                     int ramp_ms = BEEP_RAMP_MS);
[[nodiscard]] std::vector<std::int16_t> silence_samples(int ms = BEEP_GAP_MS, int rate = BEEP_RATE);
// A mono, 16-bit PCM RIFF WAVE file, samples little-endian.
[[nodiscard]] std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& samples, int rate = BEEP_RATE);
// count x tone + (count - 1) x gap.
[[nodiscard]] int beep_duration_ms(int count);

class ConsoleBeep {
public:
    // Clamped to 0.0..1.0.
    void set_level(double level);
    [[nodiscard]] double current_level() const { return level_; }
    // `count` beeps (at least one) at the current level, from the cache when it has them.
    [[nodiscard]] const std::vector<std::uint8_t>& beep_data(int count);
    [[nodiscard]] std::size_t cached_images() const { return cache_.size(); }

private:
    double level_ = BEEP_LEVEL_VOLUMES[static_cast<std::size_t>(DEFAULT_BEEP_LEVEL)];
    // Keyed by (count, level in thousandths).
    std::map<std::pair<int, long>, std::vector<std::uint8_t>> cache_;
};

}  // namespace kx
