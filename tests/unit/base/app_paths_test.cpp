#include "core/base/app_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(UserDataDirectory, Cases) {
    testing::TempFolder program;
    std::ofstream(program.path() / PORTABLE_MARKER) << "";
    const fs::path local = "/tmp/local-app-data";
    testing::ScopedEnv home("HOME", "/home/player");

    struct Case {
        const char* name;
        std::optional<std::string> local_app_data;
        bool frozen;
        bool marker;
        fs::path expected;
    };
    const Case cases[] = {
        {"portable packaged build", local.string(), true, true, program.path() / "config"},
        {"development run never looks for the marker", local.string(), false, true, local / "KELMORATHIX"},
        {"installed packaged build", local.string(), true, false, local / "KELMORATHIX"},
        {"LOCALAPPDATA unset", std::nullopt, true, false, fs::path("/home/player") / "KELMORATHIX"},
        {"LOCALAPPDATA empty", std::string(), false, false, fs::path("/home/player") / "KELMORATHIX"},
    };
    testing::TempFolder no_marker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScopedEnv env("LOCALAPPDATA", c.local_app_data);
        EXPECT_EQ(user_data_directory(c.marker ? program.path() : no_marker.path(), c.frozen), c.expected);
    }
}

TEST(UserDataDirectory, FrozenIsTheFolderHoldingThePackagedData) {
    testing::TempFolder program;
    EXPECT_FALSE(is_frozen(program.path()));
    fs::create_directories(program.path() / PACKAGED_DATA_FOLDER);
    EXPECT_TRUE(is_frozen(program.path()));
    std::ofstream(program.path() / PORTABLE_MARKER) << "";
    EXPECT_EQ(user_data_directory(program.path()), program.path() / "config");
}

TEST(DeliveredEngines, PathsOfBothEditions) {
    const auto packaged = delivered_engine_paths("/opt/kx", true);
    EXPECT_EQ(packaged.quellon, fs::path("/opt/kx/engine/QuellonCpp"));
    EXPECT_EQ(packaged.treva96, fs::path("/opt/kx/engine/treva96/TREVA96"));
    EXPECT_EQ(packaged.vantrosk, fs::path("/opt/kx/engine/vantrosk/Vantrosk"));
    EXPECT_EQ(packaged.ostlinder, fs::path("/opt/kx/engine/ostlinder/Ostlinder"));
    const auto development = delivered_engine_paths("/src", false);
    EXPECT_EQ(development.quellon, fs::path("/src/assets/engines/quellon/QuellonCpp"));
    EXPECT_EQ(development.treva96, fs::path("/src/assets/engines/treva96/TREVA96"));
}

TEST(NormalisedPath, AbsoluteAndLexicallyNormal) {
    EXPECT_EQ(normalised_path("/a/b/../c/./d"), "/a/c/d");
    EXPECT_EQ(normalised_path("rel"), (fs::current_path() / "rel").string());
}

TEST(ResourceRoot, DevelopmentRunUsesTheSourceTree) {
    EXPECT_EQ(resource_root(), fs::path(KX_SOURCE_ROOT));
    EXPECT_EQ(packaged_data_directory(), fs::path(KX_SOURCE_ROOT) / "data");
}

}  // namespace
}  // namespace kx
