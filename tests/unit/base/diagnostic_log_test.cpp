#include "core/base/diagnostic_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(DiagnosticLog, LineFormat) {
    const std::string line = log_line(std::chrono::system_clock::now(), 4711, "engine closed");
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[4711\] engine closed\n)"))) << line;
}

TEST(DiagnosticLog, CreatesTheFolderAndAppends) {
    testing::TempFolder folder;
    const fs::path nested = folder.path() / "KELMORATHIX";
    diagnostic_log_to(nested, "first");
    diagnostic_log_to(nested, "second \xe2\x99\x9e");
    const std::string text = testing::read_text(nested / LOG_FILE_NAME);
    EXPECT_NE(text.find("] first\n"), std::string::npos);
    EXPECT_NE(text.find("] second \xe2\x99\x9e\n"), std::string::npos);
    EXPECT_LT(text.find("first"), text.find("second"));
}

TEST(DiagnosticLog, SizeLimit) {
    struct Case {
        std::uintmax_t size;
        bool emptied;
    };
    for (const Case c : {Case{LOG_SIZE_LIMIT, false}, Case{LOG_SIZE_LIMIT + 1, true}}) {
        SCOPED_TRACE(c.size);
        testing::TempFolder folder;
        const fs::path path = folder.path() / LOG_FILE_NAME;
        std::ofstream(path, std::ios::binary) << std::string(c.size, 'x');
        diagnostic_log_to(folder.path(), "next");
        const auto after = fs::file_size(path);
        const auto line_size = log_line(std::chrono::system_clock::now(), 1, "next").size();
        if (c.emptied) EXPECT_LT(after, 100u);
        else EXPECT_GE(after, c.size + line_size - 8);
    }
}

TEST(DiagnosticLog, NeverFailsWhereItCannotWrite) {
    testing::TempFolder folder;
    std::ofstream(folder.path() / "file") << "x";
    EXPECT_NO_THROW(diagnostic_log_to(folder.path() / "file" / "sub", "lost"));
    fs::create_directories(folder.path() / LOG_FILE_NAME);  // the log's name taken by a folder
    EXPECT_NO_THROW(diagnostic_log_to(folder.path(), "lost"));
}

TEST(DiagnosticLog, LinesFromManyThreadsStayWhole) {
    testing::TempFolder folder;
    constexpr int THREADS = 8;
    constexpr int LINES = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < THREADS; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < LINES; ++i) diagnostic_log_to(folder.path(), "thread " + std::to_string(t) + " " + std::string(300, 'a' + t));
        });
    for (auto& writer : writers) writer.join();
    std::istringstream lines(testing::read_text(folder.path() / LOG_FILE_NAME));
    std::string line;
    int count = 0;
    const std::regex whole(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[\d+\] thread (\d) ([a-h])\2{299})");
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(std::regex_match(line, whole)) << line.substr(0, 80);
    }
    EXPECT_EQ(count, THREADS * LINES);
}

}  // namespace
}  // namespace kx
