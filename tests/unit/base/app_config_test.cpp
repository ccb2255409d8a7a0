#include "core/base/app_config.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SettingsFile : public ::testing::Test {
protected:
    testing::TempFolder folder;
    fs::path path = folder.path() / SETTINGS_FILE_NAME;
};

TEST_F(SettingsFile, UnusableContentReadsAsEmpty) {
    const char* contents[] = {"", "{not json", "[1, 2]", "\"text\"", "42", "null", "{\"a\": 1", "\xff\xfe{}"};
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        write_text(path, text);
        EXPECT_EQ(read_engine_config(path), Json::object());
    }
    fs::remove(path);
    EXPECT_EQ(read_engine_config(path), Json::object());
    EXPECT_EQ(read_engine_config(std::nullopt), Json::object());
}

std::vector<fs::path> set_aside_copies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path().filename().string().starts_with(std::string(SETTINGS_FILE_NAME) + UNREADABLE_SETTINGS_SUFFIX))
            copies.push_back(item.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

TEST_F(SettingsFile, UnreadableFileIsKeptBesideItBeforeTheNextChange) {
    // One stray comma typed by hand must not cost every saved engine.
    const std::string typed = R"({"engines": [{"name": "Big hash", "path": "/x"},], "ui": {}})";
    write_text(path, typed);
    (void)take_settings_set_aside_notice();
    save_ui_setting(path, "scheme", "BLUE");
    EXPECT_EQ(read_engine_config(path), Json::parse(R"({"ui": {"scheme": "BLUE"}})"));
    const auto copies = set_aside_copies(folder.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(testing::read_text(copies[0]), typed);
    const auto notice = take_settings_set_aside_notice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find(copies[0].string()), std::string::npos);
    EXPECT_FALSE(take_settings_set_aside_notice()) << "the user is told once";
}

TEST_F(SettingsFile, OnlyTheNewestUnreadableCopiesAreKept) {
    for (int round = 0; round < UNREADABLE_SETTINGS_KEPT + 2; ++round) {
        write_text(path, "{broken " + std::to_string(round));
        EXPECT_EQ(read_engine_config(path), Json::object());
        EXPECT_FALSE(fs::exists(path));
    }
    const auto copies = set_aside_copies(folder.path());
    ASSERT_EQ(copies.size(), std::size_t(UNREADABLE_SETTINGS_KEPT));
    EXPECT_EQ(testing::read_text(copies.back()), "{broken " + std::to_string(UNREADABLE_SETTINGS_KEPT + 1));
    (void)take_settings_set_aside_notice();
}

TEST_F(SettingsFile, EmptyFileIsNotSetAside) {
    write_text(path, " \n");
    EXPECT_EQ(read_engine_config(path), Json::object());
    EXPECT_TRUE(set_aside_copies(folder.path()).empty());
}

TEST_F(SettingsFile, TwoProcessesChangingTheFileAtOnceKeepEveryChange) {
    constexpr int CHANGES = 150;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const char* writer = child == 0 ? "child" : "parent";
    for (int i = 0; i < CHANGES; ++i) save_ui_setting(path, std::string(writer) + std::to_string(i), i);
    if (child == 0) _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const Json ui = read_engine_config(path)["ui"];
    EXPECT_EQ(ui.size(), std::size_t(2 * CHANGES));
}

TEST_F(SettingsFile, WritesIndentTwoAndEscapesNonAscii) {
    Json data = Json::object();
    data["standard_engine_name"] = "Ostlinder \xc3\xa9\xe2\x99\x9e";  // é and a chess knight
    data["ui"] = Json::object({{"scheme", "WALNUT"}});
    write_engine_config(path, data);
    EXPECT_EQ(testing::read_text(path),
              "{\n  \"standard_engine_name\": \"Ostlinder \\u00e9\\u265e\",\n  \"ui\": {\n    \"scheme\": \"WALNUT\"\n  }\n}");
    EXPECT_EQ(read_engine_config(path), data);
}

TEST_F(SettingsFile, UnknownKeysAndTheirOrderSurviveAChange) {
    write_text(path, R"({"zeta": [1, {"x": null}], "ui": {"future": true, "scheme": "GREEN"}, "alpha": 2.5})");
    save_ui_setting(path, "pieces", "2D WOOD");
    const Json after = read_engine_config(path);
    EXPECT_EQ(after.dump(), R"({"zeta":[1,{"x":null}],"ui":{"future":true,"scheme":"GREEN","pieces":"2D WOOD"},"alpha":2.5})");
}

TEST_F(SettingsFile, UiThatIsNotAnObjectIsReplaced) {
    write_text(path, R"({"ui": "broken", "engines": []})");
    save_ui_setting(path, "notation", "LETTERS");
    EXPECT_EQ(read_engine_config(path), Json::parse(R"({"ui": {"notation": "LETTERS"}, "engines": []})"));
}

// A write cut short (here by the file size limit, as a full disk would) must leave the old file.
TEST_F(SettingsFile, FailedWriteLeavesTheOldFileWhole) {
    const std::string old_text = R"({"engines": [{"name": "Ostlinder", "path": "/x"}], "ui": {"scheme": "BLUE"}})";
    write_text(path, old_text);
    Json big = read_engine_config(path);
    big["ui"]["padding"] = std::string(100000, 'x');

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    write_engine_config(path, big);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);

    EXPECT_EQ(testing::read_text(path), old_text);
    for (const auto& entry : fs::directory_iterator(folder.path())) EXPECT_EQ(entry.path(), path) << "left behind";
}

TEST_F(SettingsFile, WriteWithoutAPathDoesNothing) {
    write_engine_config(std::nullopt, Json::object({{"a", 1}}));
    save_ui_setting(std::nullopt, "scheme", "BLUE");
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(SettingsFile, ConfigPathCreatesTheFolderOrGivesNothing) {
    const fs::path nested = folder.path() / "a" / "b";
    EXPECT_EQ(standard_engine_config_path(nested), nested / SETTINGS_FILE_NAME);
    EXPECT_TRUE(fs::is_directory(nested));
    write_text(folder.path() / "plain_file", "x");
    EXPECT_EQ(standard_engine_config_path(folder.path() / "plain_file" / "sub"), std::nullopt);
}

TEST_F(SettingsFile, AppConfigValue) {
    EXPECT_EQ(app_config_value(folder.path(), "cb_emu_dir"), std::nullopt);
    write_text(path, R"({"cb_emu_dir": "C:/CB-Emu"})");
    EXPECT_EQ(app_config_value(folder.path(), "cb_emu_dir"), Json("C:/CB-Emu"));
    EXPECT_EQ(app_config_value(folder.path(), "messchess_list"), std::nullopt);
    write_text(path, "{broken");
    EXPECT_EQ(app_config_value(folder.path(), "cb_emu_dir"), std::nullopt);
    write_text(path, "[]");
    EXPECT_THROW((void)app_config_value(folder.path(), "cb_emu_dir"), std::runtime_error);
}

}  // namespace
}  // namespace kx
