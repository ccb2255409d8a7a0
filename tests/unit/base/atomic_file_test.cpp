#include "core/base/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

fs::path twin_of(const fs::path& target) { return fs::path(target.string() + ".tmp"); }

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTwin) {
    testing::TempFolder folder;
    const fs::path target = folder.path() / "settings.json";
    ASSERT_TRUE(write_file_atomically(target, std::string(5000, 'x')));
    ASSERT_TRUE(write_file_atomically(target, "{\"volume\": 3}\n"));
    EXPECT_EQ(testing::read_text(target), "{\"volume\": 3}\n");
    EXPECT_FALSE(fs::exists(twin_of(target)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, ATwinLeftByACrashIsReplaced) {
    testing::TempFolder folder;
    const fs::path target = folder.path() / "settings.json";
    std::ofstream(twin_of(target)) << "half a file from a crash, longer than the new content";
    ASSERT_TRUE(write_file_atomically(target, "{}"));
    EXPECT_EQ(testing::read_text(target), "{}");
    EXPECT_FALSE(fs::exists(twin_of(target)));
}

TEST(AtomicFile, AFailedRenameLeavesTheTargetAndNoTwin) {
    testing::TempFolder folder;
    // A folder with something in it cannot be replaced by a file.
    const fs::path target = folder.path() / "settings.json";
    fs::create_directories(target / "inside");
    EXPECT_FALSE(write_file_atomically(target, "{}"));
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_FALSE(fs::exists(twin_of(target)));
}

TEST(AtomicFile, AFailedWriteLeavesTheTargetUntouched) {
    testing::TempFolder folder;
    const fs::path target = folder.path() / "settings.json";
    std::ofstream(target) << "old";
    // The twin's name held by a folder: the content cannot be written at all.
    fs::create_directories(twin_of(target) / "inside");
    EXPECT_FALSE(write_file_atomically(target, "new"));
    EXPECT_EQ(testing::read_text(target), "old");
    EXPECT_FALSE(write_file_atomically(folder.path() / "gone" / "settings.json", "new"));
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
}

}  // namespace
}  // namespace kx
