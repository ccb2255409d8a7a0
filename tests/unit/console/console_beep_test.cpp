// The console beep's samples and WAV image: tone length, envelope, gap, header fields, and the cache
// that keeps one image per number of beeps and level.

#include "core/console/console_beep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kx {
namespace {

std::uint32_t read_u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t read_u16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

TEST(ConsoleBeep, ToneHasItsLengthAndLinearRamps) {
    const auto tone = tone_samples(90, 1000.0, 1.0);
    ASSERT_EQ(tone.size(), 1984u) << "1984.5 samples round to the even neighbour";
    EXPECT_EQ(tone.front(), 0);
    const auto expected = [&](std::size_t i, double envelope) {
        return std::lrint(32767.0 * envelope * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 22050.0));
    };
    // The envelope reaches 1 at sample 109 (ramp of 110) and is 1/110 at the last sample.
    EXPECT_EQ(tone[108], expected(108, 109.0 / 110.0));
    EXPECT_EQ(tone[109], expected(109, 1.0));
    EXPECT_EQ(tone[1000], expected(1000, 1.0));
    EXPECT_EQ(tone[1983], expected(1983, 1.0 / 110.0));
    EXPECT_EQ(silence_samples().size(), 1544u);
}

TEST(ConsoleBeep, LevelsAndTheirNames) {
    const struct {
        const char* name;
        double volume;
    } cases[] = {{"OFF", 0.0}, {"QUIET", 0.18}, {"NORMAL", 0.35}, {"LOUD", 0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto level = beep_level_from_name(c.name);
        ASSERT_TRUE(level);
        EXPECT_DOUBLE_EQ(beep_volume(*level), c.volume);
    }
    for (const char* bad : {"", "loud", "MAX", "NORMAL "}) EXPECT_FALSE(beep_level_from_name(bad)) << bad;
    ConsoleBeep beep;
    EXPECT_DOUBLE_EQ(beep.current_level(), 0.35);
    beep.set_level(3.0);
    EXPECT_DOUBLE_EQ(beep.current_level(), 1.0);
    beep.set_level(-1.0);
    EXPECT_DOUBLE_EQ(beep.current_level(), 0.0);
    EXPECT_EQ(beep_duration_ms(1), 90);
    EXPECT_EQ(beep_duration_ms(2), 250);
}

TEST(ConsoleBeep, TwoBeepsAreAMonoSixteenBitWaveOfToneGapTone) {
    ConsoleBeep beep;
    const auto& wav = beep.beep_data(2);
    ASSERT_EQ(wav.size(), WAV_HEADER_BYTES + 5512u * 2);
    EXPECT_EQ(tag(wav, 0), "RIFF");
    EXPECT_EQ(read_u32(wav, 4), wav.size() - 8);
    EXPECT_EQ(tag(wav, 8), "WAVE");
    EXPECT_EQ(tag(wav, 12), "fmt ");
    EXPECT_EQ(read_u16(wav, 20), 1) << "PCM";
    EXPECT_EQ(read_u16(wav, 22), 1) << "mono";
    EXPECT_EQ(read_u32(wav, 24), 22050u);
    EXPECT_EQ(read_u32(wav, 28), 44100u);
    EXPECT_EQ(read_u16(wav, 34), 16);
    EXPECT_EQ(tag(wav, 36), "data");
    EXPECT_EQ(read_u32(wav, 40), 5512u * 2);
    const auto sample = [&](std::size_t i) {
        return static_cast<std::int16_t>(read_u16(wav, WAV_HEADER_BYTES + 2 * i));
    };
    const auto tone = tone_samples(90, 1000.0, 0.35);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        ASSERT_EQ(sample(i), tone[i]) << i;
        ASSERT_EQ(sample(1984 + 1544 + i), tone[i]) << i;
    }
    for (std::size_t i = 1984; i < 1984 + 1544; ++i) ASSERT_EQ(sample(i), 0) << i;
    EXPECT_EQ(beep.beep_data(0).size(), WAV_HEADER_BYTES + 1984u * 2) << "at least one beep";
}

TEST(ConsoleBeep, ChangingTheLevelMakesNewDataAndGoingBackReusesIt) {
    ConsoleBeep beep;
    const std::uint8_t* normal = beep.beep_data(1).data();
    beep.set_level(0.6);
    const auto& loud = beep.beep_data(1);
    EXPECT_NE(loud.data(), normal);
    EXPECT_EQ(beep.cached_images(), 2u);
    beep.set_level(0.3501);  // the same level to three decimals
    EXPECT_EQ(beep.beep_data(1).data(), normal);
    EXPECT_EQ(beep.cached_images(), 2u);
}

}  // namespace
}  // namespace kx
