// The console beep's WAV image as an independent reader sees it: Debian's sox reads the written bytes
// for their header (rate, channels, precision, encoding, length in samples) and measures the tone, the
// gap and the peak amplitude of each level.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "core/console/console_beep.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
constexpr const char* SOX = "/usr/bin/sox";

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

double stat_value(const std::string& stat, const std::string& name) {
    std::smatch found;
    if (!std::regex_search(stat, found, std::regex(name + R"(:\s+(-?[0-9.]+))"))) return -1.0;
    return std::stod(found[1]);
}

class BeepUnderSox : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(SOX)) GTEST_SKIP() << "sox is not installed (scripts/install_deps.sh)";
    }
    fs::path write(ConsoleBeep& beep, int count, const std::string& name) {
        const fs::path file = folder.path() / name;
        const auto& bytes = beep.beep_data(count);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    testing::TempFolder folder;
};

TEST_F(BeepUnderSox, HeaderAndLengthsAreWhatTheBeepPromises) {
    ConsoleBeep beep;
    const fs::path one = write(beep, 1, "one.wav");
    const std::string info = run(std::string(SOX) + " --i '" + one.string() + "'");
    EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 22050"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 16-bit"), std::string::npos) << info;
    EXPECT_NE(info.find("1984 samples"), std::string::npos) << info;
    EXPECT_NE(info.find("16-bit Signed Integer PCM"), std::string::npos) << info;

    const fs::path two = write(beep, 2, "two.wav");
    EXPECT_NE(run(std::string(SOX) + " --i '" + two.string() + "'").find("5512 samples"), std::string::npos);
    // Tone, 1544 samples (70 ms) of silence, tone.
    const std::string gap = run(std::string(SOX) + " '" + two.string() + "' -n trim 1984s 1544s stat");
    EXPECT_EQ(stat_value(gap, "Maximum amplitude"), 0.0) << gap;
    const std::string second = run(std::string(SOX) + " '" + two.string() + "' -n trim 3528s stat");
    EXPECT_NEAR(stat_value(second, "Length \\(seconds\\)"), 1984.0 / 22050.0, 1e-5) << second;
    EXPECT_NEAR(stat_value(second, "Maximum amplitude"), 0.35, 0.001) << second;
    EXPECT_NEAR(stat_value(second, "Rough\\s+frequency"), 1000.0, 20.0) << second;
}

TEST_F(BeepUnderSox, PeakAmplitudeFollowsTheLevel) {
    for (const std::string_view name : BEEP_LEVEL_NAMES) {
        SCOPED_TRACE(std::string(name));
        ConsoleBeep beep;
        const double volume = beep_volume(*beep_level_from_name(name));
        beep.set_level(volume);
        const fs::path file = write(beep, 1, std::string(name) + ".wav");
        const std::string stat = run(std::string(SOX) + " '" + file.string() + "' -n stat");
        EXPECT_NEAR(stat_value(stat, "Maximum amplitude"), volume, 0.001) << stat;
        EXPECT_NEAR(stat_value(stat, "Length \\(seconds\\)"), 1984.0 / 22050.0, 1e-5) << stat;
    }
}

}  // namespace
}  // namespace kx
