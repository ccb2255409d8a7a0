#include "core/shell/splash_music.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace kx {

namespace {

// A plucked string: its fundamental with two weaker overtones.
constexpr std::array<double, 3> PARTIALS{1.0, 0.35, 0.15};
constexpr double MELODY_GAIN = 0.55;
constexpr double BASS_GAIN = 0.4;
constexpr double MELODY_DECAY_SECONDS = 0.9;
constexpr double BASS_DECAY_SECONDS = 1.4;

// The sample at which a note `beats` into the piece starts: from the beat, so rounding never adds up.
std::size_t _sample_at(double beats) {
    return static_cast<std::size_t>(std::lround(beats * MUSIC_BEAT_SECONDS * MUSIC_SAMPLE_RATE));
}

void _add_voice(std::vector<double>& mix, std::span<const MusicNote> notes, double gain, double decay) {
    double beat = 0.0;
    for (const MusicNote& note : notes) {
        const std::size_t start = _sample_at(beat);
        beat += note.beats;
        const std::size_t length = _sample_at(beat) - start;
        const double step = 2.0 * std::numbers::pi * note_frequency(note.midi) / MUSIC_SAMPLE_RATE;
        const double attack = MUSIC_ATTACK_SECONDS * MUSIC_SAMPLE_RATE;
        const double release = MUSIC_RELEASE_SECONDS * MUSIC_SAMPLE_RATE;
        for (std::size_t i = 0; i < length && start + i < mix.size(); ++i) {
            const double n = static_cast<double>(i);
            double envelope = std::exp(-n / (decay * MUSIC_SAMPLE_RATE));
            envelope *= std::min(1.0, n / attack);
            envelope *= std::min(1.0, static_cast<double>(length - 1 - i) / release);
            double value = 0.0;
            for (std::size_t p = 0; p < PARTIALS.size(); ++p)
                value += PARTIALS[p] * std::sin(step * static_cast<double>(p + 1) * n);
            mix[start + i] += gain * envelope * value;
        }
    }
}

std::size_t _voice_length(std::span<const MusicNote> notes) {
    double beats = 0.0;
    for (const MusicNote& note : notes) beats += note.beats;
    return _sample_at(beats);
}

void _put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

double note_frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::vector<std::int16_t> compose_splash_music() {
    std::vector<double> mix(std::max(_voice_length(MUSIC_MELODY), _voice_length(MUSIC_BASS)), 0.0);
    _add_voice(mix, MUSIC_MELODY, MELODY_GAIN, MELODY_DECAY_SECONDS);
    _add_voice(mix, MUSIC_BASS, BASS_GAIN, BASS_DECAY_SECONDS);
    double loudest = 0.0;
    for (double value : mix) loudest = std::max(loudest, std::fabs(value));
    const double scale = loudest > 0.0 ? MUSIC_PEAK * 32767.0 / loudest : 0.0;
    std::vector<std::int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(),
                   [scale](double value) { return static_cast<std::int16_t>(std::lround(value * scale)); });
    return samples;
}

std::string wav_image(const std::vector<std::int16_t>& samples, int sample_rate) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    _put_le(out, 36 + data_bytes, 4);
    out += "WAVEfmt ";
    _put_le(out, 16, 4);  // the plain PCM format chunk
    _put_le(out, 1, 2);   // PCM
    _put_le(out, 1, 2);   // mono
    _put_le(out, static_cast<std::uint32_t>(sample_rate), 4);
    _put_le(out, static_cast<std::uint32_t>(sample_rate) * 2, 4);
    _put_le(out, 2, 2);
    _put_le(out, 16, 2);
    out += "data";
    _put_le(out, data_bytes, 4);
    for (std::int16_t sample : samples) _put_le(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

}  // namespace kx
