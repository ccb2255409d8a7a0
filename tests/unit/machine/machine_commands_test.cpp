/*
 * Exercises writing lists of command lines to files in a private folder of the current user. The
 * early tests cover the steps: text from lines, the folder found through TMPDIR, a fresh path in
 * it, and replacement of a file by way of a ".part" twin. CommandFile ties them into a lifetime:
 * write() fails until renew() has given a path, and remove(), the next renew() or the destructor
 * deletes the file.
 */
#include "core/machine/machine_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support/scoped_env.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Appends to the whole name, giving "x.cmd.part"; replace_extension would drop the ".cmd".
fs::path part_of(const fs::path& file) { return fs::path(file.string() + ".part"); }

// lstat reports on a link itself, not its target. The mask keeps the permission bits with setuid,
// setgid and sticky, so a stray special bit also fails a comparison with 0700.
mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Points the temporary folder at a fresh folder of the test's own.
class CommandFiles : public ::testing::Test {
protected:
    // Must be declared before tmpdir, whose initializer reads its path.
    testing::TempFolder temporary;
    testing::ScopedEnv tmpdir{"TMPDIR", temporary.path().string()};
};

// An empty list still gives one line feed. A line holding a line feed would smuggle in a second
// command, so it voids the whole text, as do a carriage return, a NUL and non-ASCII bytes. The NUL
// case passes its length, 7, because a plain literal would end at "wait".
TEST_F(CommandFiles, ContentIsTheLinesEachEndedByALineFeed) {
    const struct {
        Lines lines;
        std::optional<std::string> text;
    } cases[] = {
        {{"clear", "wait 30", "press :KEY1_3 128 15 60"}, "clear\nwait 30\npress :KEY1_3 128 15 60\n"},
        {{"clear"}, "clear\n"},
        {{}, "\n"},
        {{"press :KEY 2 15 30\nquit"}, std::nullopt},
        {{"clear\r"}, std::nullopt},
        {{std::string("wait\0 1", 7)}, std::nullopt},
        {{"wait \xC3\xA9"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_file_text(c.lines), c.text);
    }
}

TEST_F(CommandFiles, FolderIsPrivateAndNamesAreFresh) {
    const auto folder = command_folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parent_path(), temporary.path());
    EXPECT_EQ(mode_of(*folder), 0700u);
    const fs::path a = new_command_file_path(*folder);
    const fs::path b = new_command_file_path(*folder);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), *folder);
    EXPECT_TRUE(std::regex_match(a.filename().string(), std::regex("kelmorathix_[0-9a-f]{32}\\.cmd")));
    // Making a path creates nothing; the file appears with the first write.
    EXPECT_FALSE(fs::exists(a));
}

TEST_F(CommandFiles, AFolderWithOpenPermissionsOfOurOwnIsClosed) {
    const fs::path folder = command_folder().value();
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(command_folder(), folder);
    EXPECT_EQ(mode_of(folder), 0700u);
}

// The link must carry the very name command_folder() would use, or the test would pass without
// meeting it. The empty target at the end shows that nothing was written through the link.
TEST_F(CommandFiles, AFolderThatIsALinkIsRefused) {
    const fs::path elsewhere = temporary.path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, temporary.path() / ("kelmorathix-" + std::to_string(::geteuid())));
    EXPECT_FALSE(command_folder().has_value());
    CommandFile file;
    EXPECT_FALSE(file.renew().has_value());
    EXPECT_FALSE(file.write({"clear"}));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(CommandFiles, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    const fs::path folder = command_folder().value();
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(command_folder().has_value());
}

// The second text is shorter than the first, so leftovers of an overwrite in place would show. A
// refused text must leave the previous content standing.
TEST_F(CommandFiles, EachWriteReplacesTheWholeFileAndLeavesNoTwin) {
    const fs::path file = new_command_file_path(command_folder().value());
    ASSERT_TRUE(write_command_file(file, {"clear", "wait 150", "press :IN.0 8 15 36000"}));
    ASSERT_TRUE(write_command_file(file, {"clear"}));
    EXPECT_EQ(testing::read_text(file), "clear\n");
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_FALSE(fs::exists(part_of(file)));
    EXPECT_FALSE(write_command_file(file, {"clear\nquit"}));
    EXPECT_EQ(testing::read_text(file), "clear\n");
}

TEST_F(CommandFiles, APlantedLinkAsTheTwinIsNeverWrittenThrough) {
    const fs::path file = new_command_file_path(command_folder().value());
    const fs::path victim = temporary.path() / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, part_of(file));
    // The twin is ours to replace (nobody else can write in the folder), but never to follow.
    EXPECT_TRUE(write_command_file(file, {"clear"}));
    EXPECT_EQ(testing::read_text(victim), "precious");
    EXPECT_EQ(testing::read_text(file), "clear\n");
    // symlink_status looks at the link itself, so even a dangling link would count as still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(part_of(file))));
}

TEST_F(CommandFiles, ALeftOverTwinDoesNotBlockWriting) {
    const fs::path file = new_command_file_path(command_folder().value());
    std::ofstream(part_of(file)) << "press :KEY 2 15 30\n";
    EXPECT_TRUE(write_command_file(file, {"clear"}));
    EXPECT_EQ(testing::read_text(file), "clear\n");
}

TEST_F(CommandFiles, ALaunchDeletesTheFilesOfThePreviousLaunch) {
    CommandFile commands;
    EXPECT_FALSE(commands.write({"clear"}));  // no path before the first launch
    const fs::path first = commands.renew().value();
    ASSERT_TRUE(commands.write({"clear"}));
    // Stands for a write that broke off halfway; renew() has to clear this twin along with the
    // finished file.
    std::ofstream(part_of(first)) << "half";
    const fs::path second = commands.renew().value();
    EXPECT_NE(first, second);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(part_of(first)));
    ASSERT_TRUE(commands.write({"wait 1"}));
    EXPECT_EQ(commands.path(), second);
    commands.remove();
    EXPECT_FALSE(fs::exists(second));
    EXPECT_FALSE(commands.path().has_value());
}

TEST_F(CommandFiles, ClosingTheOwnerDeletesTheFile) {
    fs::path path;
    {
        CommandFile commands;
        path = commands.renew().value();
        ASSERT_TRUE(commands.write({"clear"}));
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace kx
