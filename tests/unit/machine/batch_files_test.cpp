#include "core/machine/batch_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace batch_files_test {
namespace {

namespace fs = std::filesystem;

const MachineRecord MILANO{"milano", "milano", "Mephisto Milano", "MessChess"};
const MachineRecord RISC{"risc", "risc -bios 1", "Saitek RISC 2500", "MessNew"};

TEST(BatchFiles, TextsForAUsersCbEmu) {
    EXPECT_EQ(messchess_batch_text("C:\\CB-Emu", MILANO, fs::path("C:\\K\\data\\mame_plugin")),
              "@echo off\r\n"
              "cd /D \"C:\\CB-Emu\\MessChess\"\r\n"
              "\"C:\\CB-Emu\\MessChess\\MessChess.exe\" milano -video none -sound none -output console -nowc "
              "-pluginspath \"C:\\CB-Emu\\MessChess\\plugins;C:\\K\\data\\mame_plugin\" "
              "-plugin chessengine,kelmorathix\r\n");
    EXPECT_EQ(messchess_batch_text("C:\\CB-Emu\\", RISC, std::nullopt),
              "@echo off\r\n"
              "cd /D \"C:\\CB-Emu\\MessNew\"\r\n"
              "\"C:\\CB-Emu\\MessNew\\MessNew.exe\" risc -bios 1 -video none -sound none -output console -nowc\r\n");
    // Characters outside ASCII become "?", one for each; a "%" is doubled so cmd keeps it.
    EXPECT_EQ(
        messchess_batch_text("C:\\J\xC3\xBCrgen\\100%", MILANO, std::nullopt),
        "@echo off\r\n"
        "cd /D \"C:\\J?rgen\\100%%\\MessChess\"\r\n"
        "\"C:\\J?rgen\\100%%\\MessChess\\MessChess.exe\" milano -video none -sound none -output console -nowc\r\n");
}

TEST(BatchFiles, TextsForTheEditionsOwnEmulator) {
    EXPECT_EQ(messchess_bundle_batch_text(MILANO),
              "@echo off\r\n"
              "cd /D \"%~dp0MessChess\"\r\n"
              "\"%~dp0MessChess\\MessChess.exe\" milano -video none -sound none -output console -nowc "
              "-plugin chessengine,kelmorathix\r\n");
    EXPECT_EQ(messchess_bundle_batch_text(RISC),
              "@echo off\r\n"
              "cd /D \"%~dp0MessNew\"\r\n"
              "\"%~dp0MessNew\\MessNew.exe\" risc -bios 1 -video none -sound none -output console -nowc\r\n");
}

TEST(BatchFiles, RefusesWhatWouldChangeTheCommand) {
    const struct {
        MachineRecord record;
        bool refused;
    } cases[] = {
        {MILANO, false},
        {{"fdes2265", "fdes2265 -exp fex68k,bios=1 -ramsize 1M", "x"}, false},
        {{"Milano", "milano", "x"}, true},
        {{"../evil", "milano", "x"}, true},
        {{"", "milano", "x"}, true},
        {{std::string(33, 'a'), "milano", "x"}, true},
        {{std::string(32, 'a'), "milano", "x"}, false},
        {{"milano", "milano & del *.*", "x"}, true},
        {{"milano", "milano | more", "x"}, true},
        {{"milano", "milano > out", "x"}, true},
        {{"milano", "milano < in", "x"}, true},
        {{"milano", "milano ^", "x"}, true},
        {{"milano", "milano %PATH%", "x"}, true},
        {{"milano", "milano \"quoted\"", "x"}, true},
        {{"milano", "milano 'quoted'", "x"}, true},
        {{"milano", "milano\r\nformat c:", "x"}, true},
    };
    kx::testing::TempFolder temp;
    for (const auto& c : cases) {
        EXPECT_EQ(!batch_refusal(c.record).empty(), c.refused) << c.record.machine << " / " << c.record.args;
        const BatchWrite written =
            write_messchess_batch(temp.path() / "messchess", "C:\\CB-Emu", c.record, std::nullopt);
        EXPECT_EQ(!written.path.has_value(), c.refused) << c.record.machine;
    }
    EXPECT_FALSE(write_messchess_batch(temp.path(), "C:\\a\"b", MILANO, std::nullopt).path);
    EXPECT_FALSE(write_messchess_batch(temp.path(), "C:\\CB", MILANO, fs::path("C:\\x\ny")).path);
}

TEST(BatchFiles, WritesTheFileAndWarnsAboutANonAsciiFolder) {
    kx::testing::TempFolder temp;
    const fs::path folder = temp.path() / "messchess";
    const BatchWrite plain = write_messchess_batch(folder, "C:\\CB-Emu", MILANO, fs::path("C:\\K\\mame_plugin"));
    ASSERT_TRUE(plain.path);
    EXPECT_EQ(*plain.path, folder / "milano.bat");
    EXPECT_TRUE(plain.message.empty());
    EXPECT_EQ(kx::testing::read_text(*plain.path),
              messchess_batch_text("C:\\CB-Emu", MILANO, fs::path("C:\\K\\mame_plugin")));

    const BatchWrite accented = write_messchess_batch(folder, "C:\\J\xC3\xBCrgen", MILANO, std::nullopt);
    ASSERT_TRUE(accented.path);
    EXPECT_NE(accented.message.find("outside ASCII"), std::string::npos);
    EXPECT_NE(kx::testing::read_text(*accented.path).find("C:\\J?rgen"), std::string::npos);
}

TEST(BatchFiles, HeadlessConversion) {
    const std::optional<fs::path> root = fs::path("C:\\K\\mame_plugin");
    const std::string tail =
        " -pluginspath \"C:\\CB\\MessChess\\plugins;C:\\K\\mame_plugin\" -plugin chessengine,kelmorathix";
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"old file", "@echo off\r\n\"C:\\CB\\MessChess\\MessChess.exe\" milano\r\n",
         "@echo off\r\n\"C:\\CB\\MessChess\\MessChess.exe\" milano -video none -sound none -output console -nowc" +
             tail + "\r\n"},
        {"video set otherwise stays", "\"C:\\CB\\MessChess\\MessChess.exe\" milano -video d3d\n",
         "\"C:\\CB\\MessChess\\MessChess.exe\" milano -video d3d -sound none -output console -nowc" + tail + "\n"},
        {"edition file", "\"%~dp0MessChess\\MessChess.exe\" mm5 -video none -sound none -output console -nowc",
         "\"%~dp0MessChess\\MessChess.exe\" mm5 -video none -sound none -output console -nowc -plugin "
         "chessengine,kelmorathix"},
        {"other lines untouched", "cd /D \"C:\\CB\\MessChess\"\r\necho MessChess\r\n",
         "cd /D \"C:\\CB\\MessChess\"\r\necho MessChess\r\n"},
        {"MessNew in any case",
         "\"C:\\CB\\MessNew\\MESSNEW.EXE\" risc -nowc -output console -sound none -video none\r\n",
         "\"C:\\CB\\MessNew\\MESSNEW.EXE\" risc -nowc -output console -sound none -video none -pluginspath "
         "\"C:\\CB\\MessNew\\plugins;C:\\K\\mame_plugin\" -plugin chessengine,kelmorathix\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(headless_batch_text(c.before, root), c.after) << c.what;
    const std::string done = cases[0].after;
    EXPECT_EQ(headless_batch_text(done, root), done);
    // Without a plugin root only the flags are added.
    EXPECT_EQ(headless_batch_text("\"C:\\CB\\MessChess\\MessChess.exe\" milano\n", std::nullopt),
              "\"C:\\CB\\MessChess\\MessChess.exe\" milano -video none -sound none -output console -nowc\n");
}

TEST(BatchFiles, HeadlessConversionOfAFolder) {
    kx::testing::TempFolder temp;
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(temp.path() / name, std::ios::binary) << text;
    };
    const std::string old_line = "\"C:\\CB\\MessChess\\MessChess.exe\" milano\r\n";
    write("a.bat", old_line);
    write("b.CMD", "\xE9 " + old_line);
    write("c.txt", old_line);
    const std::string done =
        "\"C:\\CB\\MessChess\\MessChess.exe\" milano -video none -sound none -output console -nowc kelmorathix\r\n\xE9";
    write("d.bat", done);
    EXPECT_EQ(headless_messchess_batches(temp.path(), std::nullopt), 2);
    EXPECT_EQ(kx::testing::read_text(temp.path() / "c.txt"), old_line);
    EXPECT_EQ(kx::testing::read_text(temp.path() / "d.bat"), done);
    EXPECT_EQ(kx::testing::read_text(temp.path() / "b.CMD").substr(0, 2), "\xE9 ") << "the user's own bytes are kept";
    EXPECT_EQ(headless_messchess_batches(temp.path(), std::nullopt), 0);
    EXPECT_EQ(headless_messchess_batches(temp.path() / "missing", std::nullopt), 0);
}

}  // namespace
}  // namespace batch_files_test
}  // namespace kx
