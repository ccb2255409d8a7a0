#include "core/console/console_beep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx {

namespace {

// Halves go to the even neighbour, as the default rounding mode does.
long _round(double value) { return std::lrint(value); }

void _put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void _put_text(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

double beep_volume(BeepLevel level) { return BEEP_LEVEL_VOLUMES[static_cast<std::size_t>(level)]; }

std::optional<BeepLevel> beep_level_from_name(std::string_view name) {
    const auto found = std::find(BEEP_LEVEL_NAMES.begin(), BEEP_LEVEL_NAMES.end(), name);
    if (found == BEEP_LEVEL_NAMES.end()) return std::nullopt;
    return static_cast<BeepLevel>(found - BEEP_LEVEL_NAMES.begin());
}

std::vector<std::int16_t> tone_samples(int ms, double frequency, double level, int rate, int ramp_ms) {
    const long n = std::max(0L, _round(rate * ms / 1000.0));
    const double ramp = static_cast<double>(std::max(1L, _round(rate * ramp_ms / 1000.0)));
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const double envelope = std::min({1.0, (i + 1) / ramp, (n - i) / ramp});
        const double wave = std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        const long value = _round(32767.0 * level * envelope * wave);
        samples.push_back(static_cast<std::int16_t>(std::clamp(value, -32768L, 32767L)));
    }
    return samples;
}

std::vector<std::int16_t> silence_samples(int ms, int rate) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(std::max(0L, _round(rate * ms / 1000.0))), 0);
}

std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& samples, int rate) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(WAV_HEADER_BYTES + data_size);
    _put_text(out, "RIFF");
    _put(out, 36 + data_size, 4);
    _put_text(out, "WAVE");
    _put_text(out, "fmt ");
    _put(out, 16, 4);  // the PCM format block's size
    _put(out, 1, 2);   // PCM
    _put(out, 1, 2);   // mono
    _put(out, static_cast<std::uint32_t>(rate), 4);
    _put(out, static_cast<std::uint32_t>(rate) * 2, 4);  // bytes per second
    _put(out, 2, 2);                                     // bytes per frame
    _put(out, 16, 2);                                    // bits per sample
    _put_text(out, "data");
    _put(out, data_size, 4);
    for (const std::int16_t sample : samples) _put(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

int beep_duration_ms(int count) { return count * BEEP_TONE_MS + (count - 1) * BEEP_GAP_MS; }

void ConsoleBeep::set_level(double level) { level_ = std::clamp(level, 0.0, 1.0); }

const std::vector<std::uint8_t>& ConsoleBeep::beep_data(int count) {
    count = std::max(1, count);
    const std::pair<int, long> key{count, _round(level_ * 1000.0)};
    if (const auto cached = cache_.find(key); cached != cache_.end()) return cached->second;
    std::vector<std::int16_t> samples;
    for (int beep = 0; beep < count; ++beep) {
        if (beep > 0) {
            const auto gap = silence_samples();
            samples.insert(samples.end(), gap.begin(), gap.end());
        }
        const auto tone = tone_samples(BEEP_TONE_MS, BEEP_FREQUENCY, level_);
        samples.insert(samples.end(), tone.begin(), tone.end());
    }
    return cache_.emplace(key, wav_bytes(samples)).first->second;
}

}  // namespace kx
