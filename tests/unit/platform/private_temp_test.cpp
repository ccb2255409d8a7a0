#include "platform/private_temp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

mode_t permissions_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The temporary folder pointed at a fresh folder of the test's own.
class PrivateTemp : public ::testing::Test {
protected:
    fs::path expected_folder() const { return temporary.path() / ("probe-" + std::to_string(::geteuid())); }

    testing::TempFolder temporary;
    testing::ScopedEnv tmpdir{"TMPDIR", temporary.path().string()};
};

TEST_F(PrivateTemp, FolderIsCreatedForThisUserAlone) {
    const auto folder = private_temp_folder("probe");
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, expected_folder());
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_EQ(permissions_of(*folder), 0700u);
    EXPECT_EQ(private_temp_folder("probe"), folder);  // taken again as it is
}

TEST_F(PrivateTemp, AnOwnFolderOpenToOthersIsClosed) {
    for (const mode_t open : {0777, 0750, 0701}) {
        SCOPED_TRACE(open);
        fs::create_directory(expected_folder());
        ASSERT_EQ(::chmod(expected_folder().c_str(), open), 0);
        EXPECT_EQ(private_temp_folder("probe"), expected_folder());
        EXPECT_EQ(permissions_of(expected_folder()), 0700u);
    }
}

TEST_F(PrivateTemp, AnythingButARealFolderAtTheNameIsRefusedAndLeftAlone) {
    const fs::path own_folder = temporary.path() / "own";
    const fs::path nowhere = temporary.path() / "nowhere";
    const struct {
        const char* name;
        void (*plant)(const fs::path& at, const fs::path& own_folder, const fs::path& nowhere);
    } cases[] = {
        {"a link to a folder of our own",
         [](const fs::path& at, const fs::path& own, const fs::path&) { fs::create_directory_symlink(own, at); }},
        {"a link to nothing yet",
         [](const fs::path& at, const fs::path&, const fs::path& none) { fs::create_directory_symlink(none, at); }},
        {"a file", [](const fs::path& at, const fs::path&, const fs::path&) { std::ofstream(at) << "not a folder"; }},
    };
    fs::create_directory(own_folder);
    ::chmod(own_folder.c_str(), 0700);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(expected_folder(), own_folder, nowhere);
        EXPECT_FALSE(private_temp_folder("probe").has_value());
        EXPECT_FALSE(fs::is_directory(fs::symlink_status(expected_folder())));
        EXPECT_FALSE(fs::exists(nowhere));
        EXPECT_TRUE(fs::is_empty(own_folder));
        fs::remove(expected_folder());
    }
}

TEST_F(PrivateTemp, AFolderOfAnotherUserIsRefusedAndLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    fs::create_directory(expected_folder());
    ASSERT_EQ(::chmod(expected_folder().c_str(), 0777), 0);
    ASSERT_EQ(::chown(expected_folder().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(private_temp_folder("probe").has_value());
    EXPECT_EQ(permissions_of(expected_folder()), 0777u);  // not ours to change
}

TEST_F(PrivateTemp, NoFolderWhereTheTemporaryFolderIsMissing) {
    testing::ScopedEnv missing("TMPDIR", (temporary.path() / "gone").string());
    EXPECT_FALSE(private_temp_folder("probe").has_value());
}

TEST_F(PrivateTemp, ANewFileIsWrittenWholeForThisUserAlone) {
    const fs::path file = temporary.path() / "new.cmd";
    const std::string content = "clear\n" + std::string(100000, 'x') + "\n";
    EXPECT_EQ(write_new_private_file(file, content), NewFileWrite::written);
    EXPECT_EQ(testing::read_text(file), content);
    EXPECT_EQ(permissions_of(file), 0600u);
    const fs::path empty = temporary.path() / "empty.cmd";
    EXPECT_EQ(write_new_private_file(empty, ""), NewFileWrite::written);
    EXPECT_TRUE(fs::is_regular_file(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);
}

TEST_F(PrivateTemp, WhatAlreadyExistsIsNeverOpenedNorFollowed) {
    const fs::path victim = temporary.path() / "victim.txt";
    std::ofstream(victim) << "precious";
    // A link to nothing yet: following it would create the file it names.
    const fs::path planted = temporary.path() / "planted.txt";
    const struct {
        const char* name;
        void (*plant)(const fs::path& at, const fs::path& victim, const fs::path& planted);
    } cases[] = {
        {"a file", [](const fs::path& at, const fs::path&, const fs::path&) { std::ofstream(at) << "old"; }},
        {"a link to a file", [](const fs::path& at, const fs::path& v, const fs::path&) { fs::create_symlink(v, at); }},
        {"a link to nothing", [](const fs::path& at, const fs::path&, const fs::path& p) { fs::create_symlink(p, at); }},
        {"a folder", [](const fs::path& at, const fs::path&, const fs::path&) { fs::create_directory(at); }},
    };
    const fs::path file = temporary.path() / "new.cmd";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(file, victim, planted);
        EXPECT_EQ(write_new_private_file(file, "clear\n"), NewFileWrite::already_exists);
        EXPECT_EQ(testing::read_text(victim), "precious");
        EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
        fs::remove(file);
    }
}

TEST_F(PrivateTemp, AFileInAMissingFolderFails) {
    EXPECT_EQ(write_new_private_file(temporary.path() / "gone" / "new.cmd", "clear\n"), NewFileWrite::failed);
}

}  // namespace
}  // namespace kx
