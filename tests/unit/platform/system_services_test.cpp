#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/local_calendar.h"
#include "platform/open_file.h"
#include "platform/user_paths.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Sets the time zone for the object's life; the C library reads TZ again at tzset.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        tz_.emplace("TZ", zone);
        ::tzset();
    }
    ~ScopedTimeZone() {
        tz_.reset();
        ::tzset();
    }

private:
    std::optional<testing::ScopedEnv> tz_;
};

TEST(LocalCalendar, FollowsTheLocalTimeZone) {
    // 2024-03-09 23:30:15 UTC.
    const std::time_t moment = 1710027015;
    {
        ScopedTimeZone zone("UTC0");
        const std::tm utc = local_calendar_time(moment);
        EXPECT_EQ(utc.tm_year, 124);
        EXPECT_EQ(utc.tm_mon, 2);
        EXPECT_EQ(utc.tm_mday, 9);
        EXPECT_EQ(utc.tm_hour, 23);
        EXPECT_EQ(utc.tm_min, 30);
        EXPECT_EQ(utc.tm_sec, 15);
    }
    {
        ScopedTimeZone zone("KXT-2");  // two hours east of Greenwich: the next day already
        const std::tm east = local_calendar_time(moment);
        EXPECT_EQ(east.tm_mday, 10);
        EXPECT_EQ(east.tm_hour, 1);
        EXPECT_EQ(east.tm_min, 30);
    }
}

TEST(UserPaths, RunningProgramIsThisTestProgram) {
    const fs::path program = running_program_path();
    EXPECT_TRUE(program.is_absolute()) << program;
    EXPECT_TRUE(fs::is_regular_file(program)) << program;
    EXPECT_EQ(program.filename(), "core_tests");
}

TEST(OpenFile, OpensByAnyNameInTheGivenMode) {
    testing::TempFolder folder;
    const fs::path file = folder.path() / "log \xe2\x99\x9e.txt";
    for (const char* mode : {"wb", "ab"}) {
        std::FILE* stream = open_file(file, mode);
        ASSERT_NE(stream, nullptr) << mode;
        std::fputs(mode, stream);
        EXPECT_EQ(std::fclose(stream), 0);
    }
    EXPECT_EQ(testing::read_text(file), "wbab");
    EXPECT_EQ(open_file(folder.path() / "gone" / "log.txt", "ab"), nullptr);
}

}  // namespace
}  // namespace kx
