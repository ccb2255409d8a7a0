#include "platform/durable_write.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(DurableWrite, TheFileHoldsTheContentAndNothingElse) {
    testing::TempFolder folder;
    const fs::path file = folder.path() / "settings.json";
    const std::string first = std::string(70000, 'a') + "\n\xe2\x99\x9e\0tail";
    ASSERT_TRUE(write_file_durably(file, first));
    EXPECT_EQ(testing::read_text(file), first);
    // A shorter content leaves nothing of the longer one behind.
    ASSERT_TRUE(write_file_durably(file, "{}"));
    EXPECT_EQ(testing::read_text(file), "{}");
    ASSERT_TRUE(write_file_durably(file, ""));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST(DurableWrite, FailsWhereNoFileCanBe) {
    testing::TempFolder folder;
    EXPECT_FALSE(write_file_durably(folder.path() / "gone" / "settings.json", "{}"));
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
    fs::create_directory(folder.path() / "taken");  // the name held by a folder
    EXPECT_FALSE(write_file_durably(folder.path() / "taken", "{}"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken"));
}

}  // namespace
}  // namespace kx
