#include "core/command_file_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <regex>

#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(CommandFilePath, AFreshNameInAPrivateFolder) {
    const fs::path first = new_command_file_path();
    const fs::path second = new_command_file_path();
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex("kelmorathix_[0-9a-f]{32}\\.cmd")));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), second.parent_path());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(mode_of(first.parent_path()), 0700u);
}

TEST(CommandFilePath, AnOpenFolderOfOursIsClosed) {
    testing::TempFolder temp;
    const fs::path folder = command_file_folder(temp.path());
    fs::permissions(folder, fs::perms::all);
    EXPECT_EQ(command_file_folder(temp.path()), folder);
    EXPECT_EQ(mode_of(folder), 0700u);
}

TEST(CommandFilePath, ALinkInItsPlaceIsNotFollowed) {
    testing::TempFolder temp;
    const fs::path planted = temp.path() / "elsewhere";
    fs::create_directory(planted);
    const fs::path name = temp.path() / ("kelmorathix-" + std::to_string(getuid()));
    fs::create_directory_symlink(planted, name);

    const fs::path folder = command_file_folder(temp.path());
    EXPECT_NE(folder, name);
    EXPECT_EQ(folder.parent_path(), temp.path());
    EXPECT_FALSE(fs::is_symlink(folder));
    EXPECT_EQ(mode_of(folder), 0700u);
}

}  // namespace
}  // namespace kx
