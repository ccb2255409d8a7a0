#include "core/base/version.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct VersionCase {
    const char* version;
    const char* display;
    std::array<int, 4> file;
};

const VersionCase VERSION_CASES[] = {
    {"0.9.36-beta", "0.9.36 Beta", {0, 9, 36, 0}},
    {"1.0.0-RC", "1.0.0 RC", {1, 0, 0, 0}},
    {"0.9.1-beta0", "0.9.1 Beta", {0, 9, 1, 0}},
    {"1.2.3-rc2", "1.2.3 RC2", {1, 2, 3, 2}},
    {"1.2.3-Rc2", "1.2.3 RC2", {1, 2, 3, 2}},
    {"2.0.1-ALPHA7", "2.0.1 Alpha7", {2, 0, 1, 7}},
    {"1.0.0", "1.0.0", {1, 0, 0, 0}},
};

TEST(Version, DerivedStrings) {
    for (const auto& c : VERSION_CASES) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(display_version(c.version), c.display);
        EXPECT_EQ(file_version(c.version), c.file);
    }
}

TEST(Version, TheProgramsOwnVersion) { EXPECT_EQ(display_version(), "0.9.36 Beta"); }

TEST(Version, UnparseableTextsAreRefusedWithTheirText) {
    for (const char* bad : {"", "1.0", "1.0.0-", "1.0.0-beta-1", "v1.0.0", "1.0.0 beta", "1.0.0-2", "1..0",
                            "1.0.0-beta1x", "99999999999.0.0"}) {
        SCOPED_TRACE(bad);
        try {
            (void)display_version(bad);
            FAIL() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Unparseable version: '") + bad + "' (expected e.g. '0.9.1-beta' or '1.0.0')");
        }
    }
}

TEST(Version, DevelopmentRunSaysSo) { EXPECT_EQ(build_stamp(), "running from source"); }

}  // namespace
}  // namespace kx
