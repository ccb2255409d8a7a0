#include "core/machine/machine_levels.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/machine/levels_file.h"
#include "support/temp_folder.h"

namespace kx {
namespace machine_levels_test {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<LevelEntry>;

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LevelsFile, BlocksEntriesAndContinuations) {
    const std::string text =
        "Levels of the CB-Emu machines\n"
        "ignored before any block\n"
        "# milano #\n"
        "#polgar # polgar10#  #\n"
        "Levels:\n"
        "a1  60 moves in 5 min\n"
        "   and more\n"
        "a2\tblitz\n"
        "NORMAL m:ss (or: NORMAL s)   seconds a move\n"
        "INFINITE\n"
        "\n"
        "#mm5#\n"
        "  orphan text\n"
        "levels: ?\n"
        "le 1   the first\n";
    const Entries milano{{"a1", "60 moves in 5 min  and more"},
                         {"a2", "blitz"},
                         {"NORMAL m:ss", "(or: NORMAL s)  seconds a move"},
                         {"INFINITE", ""}};
    const LevelsByMachine levels = parse_levels_file(text);
    EXPECT_EQ(levels.size(), 4u);
    for (const char* key : {"milano", "polgar", "polgar10"}) EXPECT_EQ(levels.at(key), milano) << key;
    EXPECT_EQ(levels.at("mm5"), (Entries{{"le 1", "the first"}}));
}

TEST(LevelsFile, LooksUpTheLongestKeyAndRereadsOnlyWhenChanged) {
    kx::testing::TempFolder temp;
    const fs::path file = temp.path() / "level" / "Levels.txt";
    // Windows-1252: 0xE4 is a-umlaut.
    write(file, "#academy#\r\nL1  Stufe \xE4\r\n#acad#\r\nX  short\r\n");
    EXPECT_EQ(levels_from_file(temp.path(), "AcademyGB"), (Entries{{"L1", "Stufe \xC3\xA4"}}));
    EXPECT_EQ(levels_from_file(temp.path(), "acadx"), (Entries{{"X", "short"}}));
    EXPECT_FALSE(levels_from_file(temp.path(), "milano"));
    EXPECT_FALSE(levels_from_file(temp.path() / "none", "academy"));

    const auto before = fs::last_write_time(file);
    write(file, "#academy#\nL2  changed\n");
    fs::last_write_time(file, before);
    EXPECT_EQ(levels_from_file(temp.path(), "academy"), (Entries{{"L1", "Stufe \xC3\xA4"}})) << "kept while unchanged";
    fs::last_write_time(file, before + std::chrono::seconds(5));
    EXPECT_EQ(levels_from_file(temp.path(), "academy"), (Entries{{"L2", "changed"}}));
}

TEST(MachineLevels, Families) {
    const struct {
        const char* machine;
        const char* family;
    } cases[] = {
        {"mm5a", "mm4"},         {"MILANOA", "polgar"},  {"concvicp", "conchess"}, {"fdes2100d", "fidelity_designer"},
        {"tascr30", "tasc_r30"}, {"glasgow", "glasgow"}, {"risc", nullptr}};
    for (const auto& c : cases) {
        const LevelFamily* family = family_of(c.machine);
        EXPECT_EQ(family ? family->family : std::string(), c.family ? c.family : "") << c.machine;
    }
}

TEST(MachineLevels, Placeholders) {
    const struct {
        const char* value;
        std::optional<std::pair<std::size_t, std::size_t>> span;
    } cases[] = {{"NORMAL m:ss", std::pair<std::size_t, std::size_t>{7, 11}},
                 {"TURN nn IN h:mm", std::pair<std::size_t, std::size_t>{5, 7}},
                 {"zz", std::pair<std::size_t, std::size_t>{0, 2}},
                 {"n/h:mm moves", std::pair<std::size_t, std::size_t>{0, 6}},
                 {"5 sec/move", std::nullopt},
                 {"le 1", std::nullopt},
                 {"INFINITE", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(placeholder_span(c.value), c.span) << c.value;
}

TEST(MachineLevels, PresetsDownTheChain) {
    kx::testing::TempFolder temp;
    const fs::path cb_emu = temp.path() / "CB-Emu";
    write(cb_emu / "level" / "Levels.txt", "#milano#\nNORMAL m:ss  seconds a move\nINFINITE\nA-very-long-value  x\n");
    const fs::path milano = temp.path() / "messchess" / "milano.bat";
    write(milano, "@echo off\r\ncd /D \"" + (cb_emu / "MessChess").string() + "\"\r\n");

    const LevelPresets from_file = level_presets(milano, true, std::nullopt);
    EXPECT_EQ(from_file.hint, FILE_HINT);
    EXPECT_EQ(from_file.presets, (std::vector<LevelPreset>{{"NORMAL m:ss", "NORMAL m:ss    seconds a move"},
                                                           {"INFINITE", "INFINITE"},
                                                           {"A-very-long-value", "A-very-long-value x"}}));

    const fs::path mm5a = temp.path() / "messchess" / "mm5a.bat";
    write(mm5a, "cd /d \"" + cb_emu.string() + "\"\r\n");
    const LevelPresets family = level_presets(mm5a, true, std::nullopt);
    EXPECT_EQ(family.presets.size(), 17u);
    EXPECT_EQ(family.presets.front(), (LevelPreset{"le 1", "le 1"}));
    EXPECT_EQ(family.presets.back().value, "bl 8");

    // A batch file without a "cd /D" line falls back on the folder the dialogs know.
    const fs::path bare = temp.path() / "elsewhere" / "milano.bat";
    write(bare, "echo\r\n");
    EXPECT_EQ(level_presets(bare, true, cb_emu).hint, FILE_HINT);
    EXPECT_EQ(level_presets(bare, true, std::nullopt).presets.size(), 11u);

    const LevelPresets designer = level_presets(temp.path() / "fdes2100d.bat", true, std::nullopt);
    EXPECT_EQ(designer.presets.size(), 64u);
    EXPECT_EQ(designer.presets[8].value, "b1");
    EXPECT_EQ(preset_columns(designer.presets.size()), 3u);
    EXPECT_EQ(level_presets(temp.path() / "tascr30.bat", true, std::nullopt).presets.size(), 10u);

    const LevelPresets unknown = level_presets(temp.path() / "risc.bat", true, std::nullopt);
    EXPECT_TRUE(unknown.presets.empty());
    EXPECT_EQ(unknown.hint, GENERAL_HINT);
    const LevelPresets engine = level_presets(milano, false, cb_emu);
    EXPECT_TRUE(engine.presets.empty());
    EXPECT_TRUE(engine.hint.empty());
}

TEST(MachineLevels, EmulatorFolderOfABatchFile) {
    kx::testing::TempFolder temp;
    const struct {
        const char* text;
        std::optional<fs::path> folder;
    } cases[] = {
        {"cd /D \"%~dp0MessChess\"\r\n", temp.path()},
        {"CD   /d   \"/x/CB/MessNew\"\r\n", fs::path("/x/CB")},
        {"cd /D \"/x/CB/other\"\r\n", fs::path("/x/CB/other")},
        {"cd \"/x/CB/MessChess\"\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        write(temp.path() / "m.bat", c.text);
        EXPECT_EQ(cb_emu_of_batch(temp.path() / "m.bat"), c.folder) << c.text;
    }
    EXPECT_FALSE(cb_emu_of_batch(temp.path() / "missing.bat"));
    EXPECT_EQ(machine_of_path("C:/x/MILANO.bat"), "milano");
    EXPECT_EQ(preset_columns(0), 1u);
    EXPECT_EQ(preset_columns(24), 1u);
    EXPECT_EQ(preset_columns(25), 2u);
}

}  // namespace
}  // namespace machine_levels_test
}  // namespace kx
