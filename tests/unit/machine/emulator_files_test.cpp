#include <gtest/gtest.h>

#include <fstream>

#include "core/machine/emulator_bundle.h"
#include "core/machine/emulator_ini.h"
#include "core/machine/emulator_startup.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace emulator_files_test {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const std::string TOUCHED_INI =
    "# CORE CONFIGURATION OPTIONS\r\n"
    "video                     none\r\n"
    "output                    console\r\n"
    "pluginspath               plugins;C:\\K\\data\\mame_plugin\r\n"
    "plugin                    chessengine,kelmorathix\r\n"
    "sound                     none\r\n"
    "videos                    none\r\n"
    "plugins                   1";
const std::string REPAIRED_INI =
    "# CORE CONFIGURATION OPTIONS\r\n"
    "video                     auto\r\n"
    "output                    auto\r\n"
    "pluginspath               plugins\r\n"
    "plugin                    chessengine\r\n"
    "sound                     auto\r\n"
    "videos                    none\r\n"
    "plugins                   1";

TEST(EmulatorIni, PutsBackOnlyWhatOurBatchFilesChanged) {
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"touched", TOUCHED_INI, REPAIRED_INI},
        {"video none alone is the user's", "video none\noutput auto\nsound none\n",
         "video none\noutput auto\nsound none\n"},
        {"video none with console output", "video none\noutput console\n",
         "video                     auto\noutput                    auto\n"},
        {"our plugin folder", "pluginspath x;mame_plugin\n", "pluginspath               plugins\n"},
        {"another plugin", "plugin chessengine,other\nvideo none\n", "plugin chessengine,other\nvideo none\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(repair_messchess_ini_text(c.before), c.after) << c.what;
}

TEST(EmulatorIni, RepairsTheFolder) {
    kx::testing::TempFolder temp;
    const fs::path ini = temp.path() / "MessChess" / "ini";
    write(ini / "mess.ini", TOUCHED_INI);
    write(ini / "MILANO.INI", "video none\n");
    write(ini / "notes.txt", TOUCHED_INI);
    EXPECT_EQ(repair_messchess_inis(temp.path()), 1);
    EXPECT_EQ(kx::testing::read_text(ini / "mess.ini"), REPAIRED_INI);
    EXPECT_EQ(kx::testing::read_text(ini / "notes.txt"), TOUCHED_INI);
    EXPECT_EQ(repair_messchess_inis(temp.path() / "none"), 0);
}

TEST(EmulatorStartup, RepairsAndLogs) {
    kx::testing::TempFolder temp;
    kx::testing::ScopedEnv home("LOCALAPPDATA", temp.path().string());
    const fs::path messchess = temp.path() / "messchess";
    write(messchess / "milano.bat", "\"C:\\CB\\MessChess\\MessChess.exe\" milano\r\n");
    write(temp.path() / "cb" / "MessChess" / "ini" / "mess.ini", TOUCHED_INI);
    repair_emulator_files(messchess, temp.path() / "mame_plugin", temp.path() / "cb");
    EXPECT_EQ(kx::testing::read_text(temp.path() / "cb" / "MessChess" / "ini" / "mess.ini"), REPAIRED_INI);
    EXPECT_NE(kx::testing::read_text(messchess / "milano.bat").find("-plugin chessengine,kelmorathix"),
              std::string::npos);
    std::string log;
    for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
        if (entry.path().filename() == "kelmorathix.log") log += kx::testing::read_text(entry.path());
    EXPECT_NE(log.find("1 MessChess batch file(s) in the settings folder now start the emulator headless"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("1 ini file(s) of the CB-Emu at " + (temp.path() / "cb").string() +
                       " put back as they were before our batch files"),
              std::string::npos)
        << log;
    // A missing folder or setting is no failure.
    repair_emulator_files(temp.path() / "none", temp.path(), std::nullopt);
}

TEST(EmulatorBundle, TheEditionsFolder) {
    kx::testing::TempFolder temp;
    EXPECT_FALSE(bundled_folder(temp.path()));
    const fs::path bundle = temp.path() / "cb_emu";
    write(bundle / "MessChess" / "MessChess.exe", "");
    ASSERT_EQ(bundled_folder(temp.path()), bundle);
    const Computer* milano = by_machine("milano");
    EXPECT_FALSE(bundle_batch_path(bundle, milano));
    write(bundle / "milano.bat", "");
    EXPECT_EQ(bundle_batch_path(bundle, milano), bundle / "milano.bat");
    EXPECT_FALSE(bundle_batch_path(std::nullopt, milano));
    EXPECT_FALSE(bundle_batch_path(bundle, nullptr));

    EXPECT_EQ(bundle_batch_for_entry(" mephisto MILANO ", temp.path() / "old" / "milano.bat", bundle),
              bundle / "milano.bat");
    EXPECT_FALSE(bundle_batch_for_entry("Mephisto Milano", bundle / "." / "milano.bat", bundle));
    EXPECT_FALSE(bundle_batch_for_entry("My Milano", temp.path() / "milano.bat", bundle));
    EXPECT_FALSE(bundle_batch_for_entry("Mephisto MM V", temp.path() / "mm5.bat", bundle));
    EXPECT_FALSE(bundle_batch_for_entry("Mephisto Milano", temp.path() / "milano.bat", std::nullopt));
}

TEST(EmulatorBundle, PreparingItsContents) {
    EXPECT_EQ(bundle_list_text("milano;milano;Mephisto Milano\r\nrisc;risc;RISC\n MM5 ;mm5;MM V\n"),
              "milano;milano;Mephisto Milano\r\n MM5 ;mm5;MM V\n");
    EXPECT_EQ(
        parents_from_listclones("Name:            Clone of:\nmilanoa          milano\nmm5a mm5\nBad Line\nx y z\n"),
        (std::map<std::string, std::string>{{"milanoa", "milano"}, {"mm5a", "mm5"}}));
    EXPECT_EQ(missing_sets_from_verifyroms("romset x [y] NOT FOUND (hd44780_a00)\n"
                                           "NOT FOUND (Milano) again NOT FOUND (milano)\n"
                                           "a NOT FOUND ) ( wrong\nall fine\n"),
              (std::vector<std::string>{"hd44780_a00", "milano"}));
    const std::map<std::string, std::string> parents{{"a", "b"}, {"b", "c"}, {"c", "a"}};
    EXPECT_EQ(rom_sets_for({"A", "a -exp FEX68K,bios=1", "x"}, parents),
              (std::vector<std::string>{"a", "b", "c", "fex68k"}));
    EXPECT_EQ(rom_sets_for({"milano", "milano -exp", "x"}, {}), (std::vector<std::string>{"milano"}));
}

}  // namespace
}  // namespace emulator_files_test
}  // namespace kx
