#include "core/engine/chess_computer_entries.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace chess_computer_entries_test {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ComputerEntries : public ::testing::Test {
protected:
    testing::TempFolder temp;
    testing::ScopedEnv appdata{"LOCALAPPDATA", temp.path().string()};
    fs::path cb_emu = temp.path() / "CB-Emu";
    BatchPlace place{temp.path() / "messchess", temp.path() / "mame_plugin"};
    Json settings = Json::object();
};

TEST_F(ComputerEntries, OneOfTheThirteenFromAUsersCbEmu) {
    write_file(cb_emu / "MessChess" / "Hiarcs" / "MessChess.lst", "milano;milano -bios 1;Mephisto Milano (v1)\n");
    const Computer& milano = *by_machine("milano");
    const ComputerEntry tried = chess_computer_entry(settings, milano, cb_emu, std::nullopt, place, false);
    ASSERT_TRUE(tried.entry);
    EXPECT_FALSE(tried.saved);
    EXPECT_FALSE(tried.settings_changed);
    EXPECT_TRUE(entries(settings).empty()) << "a computer tried for a moment is not a saved engine";
    EXPECT_EQ(tried.entry->path, (place.folder / "milano.bat").string());
    EXPECT_NE(testing::read_text(tried.entry->path).find("milano -bios 1 -video none"), std::string::npos);

    const ComputerEntry saved = chess_computer_entry(settings, milano, cb_emu, std::nullopt, place);
    EXPECT_TRUE(saved.saved && saved.settings_changed);
    ASSERT_EQ(entries(settings).size(), 1u);
    EXPECT_EQ(entries(settings)[0].name, "Mephisto Milano");
    EXPECT_TRUE(entries(settings)[0].own_pace);

    // A saved computer whose batch file was deleted gets a fresh one under the same name.
    fs::remove(place.folder / "milano.bat");
    const ComputerEntry again = chess_computer_entry(settings, milano, cb_emu, std::nullopt, place);
    EXPECT_TRUE(again.settings_changed);
    EXPECT_TRUE(fs::exists(place.folder / "milano.bat"));
    EXPECT_EQ(entries(settings).size(), 1u);
    // With its file there it is used as saved, unchanged.
    EXPECT_FALSE(chess_computer_entry(settings, milano, cb_emu, std::nullopt, place).settings_changed);
}

TEST_F(ComputerEntries, WithoutAListTheMachineKeyIsItsOwnArgument) {
    const ComputerEntry entry = chess_computer_entry(settings, *by_machine("mm5"), cb_emu, std::nullopt, place, false);
    ASSERT_TRUE(entry.entry);
    EXPECT_NE(testing::read_text(entry.entry->path).find("MessChess.exe\" mm5 -video none"), std::string::npos);
}

TEST_F(ComputerEntries, TheEditionsFolderUsesItsOwnBatchFiles) {
    const fs::path bundle = temp.path() / "cb_emu";
    write_file(bundle / "MessChess" / "MessChess.exe", "");
    write_file(bundle / "milano.bat", "");
    const ComputerEntry entry = chess_computer_entry(settings, *by_machine("milano"), bundle, bundle, place, false);
    ASSERT_TRUE(entry.entry);
    EXPECT_EQ(entry.entry->path, (bundle / "milano.bat").string());
    EXPECT_FALSE(fs::exists(place.folder)) << "nothing written";
    EXPECT_FALSE(chess_computer_entry(settings, *by_machine("mm5"), bundle, bundle, place).entry);
}

TEST_F(ComputerEntries, ASavedComputerMovesToTheEditionsFolder) {
    const fs::path bundle = temp.path() / "cb_emu";
    write_file(bundle / "MessChess" / "MessChess.exe", "");
    write_file(bundle / "milano.bat", "");
    write_file(temp.path() / "old" / "milano.bat", "");
    add(settings, "Mephisto Milano", (temp.path() / "old" / "milano.bat").string(), Json{{"Level", "NORMAL 0:10"}},
        true);
    settings["standard_engine_name"] = "mephisto milano";
    const ComputerEntry moved = entry_from_bundle(settings, *find(settings, "Mephisto Milano"), bundle);
    EXPECT_TRUE(moved.settings_changed);
    EXPECT_EQ(find(settings, "Mephisto Milano")->path, (bundle / "milano.bat").string());
    EXPECT_EQ(find(settings, "Mephisto Milano")->options, (Json{{"Level", "NORMAL 0:10"}}));
    EXPECT_EQ(settings["standard_engine_name"], "Mephisto Milano");
    EXPECT_FALSE(entry_from_bundle(settings, *find(settings, "Mephisto Milano"), bundle).settings_changed);
    add(settings, "Stockfish", "/usr/games/stockfish");
    EXPECT_FALSE(entry_from_bundle(settings, *find(settings, "Stockfish"), bundle).settings_changed);
}

TEST_F(ComputerEntries, MachinesOfAListAndTheirRefusals) {
    const MachineRecord risc{"risc", "risc", "Saitek RISC 2500", "MessNew"};
    const ComputerEntry tried = messchess_entry(settings, risc, cb_emu, place);
    ASSERT_TRUE(tried.entry);
    EXPECT_FALSE(tried.saved);
    EXPECT_TRUE(entries(settings).empty());
    add(settings, "Saitek RISC 2500", "/gone/risc.bat");
    const ComputerEntry kept = messchess_entry(settings, risc, cb_emu, place, true);
    ASSERT_TRUE(kept.entry);
    EXPECT_EQ(kept.entry->name, "Saitek RISC 2500 (2)") << "a name already taken";

    const ComputerEntry refused =
        messchess_entry(settings, {"risc", "risc & calc", "Evil", "MessChess"}, cb_emu, place, true);
    EXPECT_FALSE(refused.entry);
    EXPECT_FALSE(refused.message.empty());
}

}  // namespace
}  // namespace chess_computer_entries_test
}  // namespace kx
