#pragma once
// The splash card's music: a short sarabande of our own in D minor, two voices plucked like a
// harpsichord, rendered in code as 16-bit mono PCM and wrapped as a WAV image. Nothing is read from
// disk; the bytes are the same on every run. Pure functions, any thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx {

inline constexpr int MUSIC_SAMPLE_RATE = 22050;
inline constexpr double MUSIC_BEAT_SECONDS = 0.75;  // a slow three-in-a-bar
inline constexpr double MUSIC_PEAK = 0.6;            // of full scale: music under the card, not over it
inline constexpr double MUSIC_ATTACK_SECONDS = 0.008;
inline constexpr double MUSIC_RELEASE_SECONDS = 0.03;  // every note ends at silence, so no clicks

struct MusicNote {
    int midi;      // 69 is A at 440 Hz
    double beats;  // length
};

// Ten bars of three beats, the upper voice with the sarabande's stress on the second beat.
inline constexpr std::array<MusicNote, 25> MUSIC_MELODY{{
    {74, 1}, {77, 1.5}, {76, 0.5},  // D F E
    {74, 1}, {69, 2},               // D A
    {70, 1}, {74, 1.5}, {72, 0.5},  // Bb D C
    {69, 3},                        // A
    {77, 1}, {81, 1.5}, {79, 0.5},  // F A G
    {77, 1}, {76, 1}, {74, 1},      // F E D
    {73, 1}, {76, 1.5}, {74, 0.5},  // C# E D
    {74, 3},                        // D
    {69, 1}, {74, 1}, {77, 1},      // A D F
    {74, 3},                        // D
}};
inline constexpr std::array<MusicNote, 10> MUSIC_BASS{{
    {50, 3}, {53, 3}, {55, 3}, {45, 3}, {50, 3}, {46, 3}, {45, 3}, {50, 3}, {45, 3}, {50, 3},
}};

[[nodiscard]] double note_frequency(int midi);
// Both voices mixed and scaled so the loudest sample is MUSIC_PEAK of full scale.
[[nodiscard]] std::vector<std::int16_t> compose_splash_music();
// A RIFF/WAVE image of mono 16-bit PCM at `sample_rate`.
[[nodiscard]] std::string wav_image(const std::vector<std::int16_t>& samples, int sample_rate);

}  // namespace kx
