#include "core/shell/splash_music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx {
namespace {

std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(SplashMusic, TheWavHeaderDescribesMono16BitPcmAndTheDataFollowsIt) {
    const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768};
    const std::string wav = wav_image(samples, MUSIC_SAMPLE_RATE);
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le(wav, 4, 4), 36u + 10u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    const struct {
        std::size_t at;
        int size;
        std::uint32_t value;
    } fields[] = {{16, 4, 16}, {20, 2, 1}, {22, 2, 1}, {24, 4, 22050}, {28, 4, 44100}, {32, 2, 2}, {34, 2, 16}, {40, 4, 10}};
    for (const auto& field : fields) EXPECT_EQ(le(wav, field.at, field.size), field.value) << "offset " << field.at;
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le(wav, 44 + 6, 2), 0x7FFFu);
    EXPECT_EQ(le(wav, 44 + 8, 2), 0x8000u);
    EXPECT_EQ(le(wav, 44 + 4, 2), 0xFFFFu);
}

TEST(SplashMusic, ThePieceLastsItsThirtyBeatsPeaksAtItsLevelAndStartsAndEndsSilent) {
    const std::vector<std::int16_t> music = compose_splash_music();
    // Ten bars of three beats of 0.75 s.
    EXPECT_EQ(music.size(), static_cast<std::size_t>(30 * 0.75 * MUSIC_SAMPLE_RATE));
    int peak = 0;
    for (std::int16_t sample : music) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_EQ(peak, static_cast<int>(std::lround(MUSIC_PEAK * 32767)));
    EXPECT_EQ(music.front(), 0);
    EXPECT_EQ(music.back(), 0);
    // No long silence inside: every beat is heard.
    const auto beat = static_cast<std::size_t>(MUSIC_BEAT_SECONDS * MUSIC_SAMPLE_RATE);
    for (std::size_t start = 0; start + beat <= music.size(); start += beat) {
        int loudest = 0;
        for (std::size_t i = start; i < start + beat; ++i) loudest = std::max(loudest, std::abs(int(music[i])));
        EXPECT_GT(loudest, 2000) << "beat at sample " << start;
    }
    EXPECT_EQ(compose_splash_music(), music);  // the same bytes every time
    EXPECT_NEAR(note_frequency(69), 440.0, 1e-9);
    EXPECT_NEAR(note_frequency(74), 587.33, 0.01);
}

TEST(SplashMusic, EachVoiceFillsTheWholePieceBarByBar) {
    double melody = 0, bass = 0;
    for (const MusicNote& note : MUSIC_MELODY) melody += note.beats;
    for (const MusicNote& note : MUSIC_BASS) bass += note.beats;
    EXPECT_DOUBLE_EQ(melody, 30);
    EXPECT_DOUBLE_EQ(bass, 30);
}

}  // namespace
}  // namespace kx
