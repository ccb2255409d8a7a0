// The lines of the chess computer dialogs, the machines a filter shows, the import of machines as
// saved engines, and the standard engine pointed at the edition's emulator folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/engine/chess_computers.h"
#include "core/engine/standard_engine.h"
#include "support/temp_folder.h"

namespace kx {
namespace chess_computers_test {

namespace fs = std::filesystem;

TEST(CuratedLines, ColumnsHaveTheirWidthsAndFieldsAreCut) {
    EXPECT_EQ(curated_heading(), std::string("COMPUTER") + std::string(33, ' ') + "YEAR  " + "PROGRAM BY" +
                                     std::string(21, ' ') + "TELLS THE CONSOLE" + std::string(11, ' ') + "SAVED");
    CuratedRow row{std::string(50, 'N'), "milano", "1991", std::string(35, 'P'), "calm", "", std::nullopt};
    const struct {
        std::optional<bool> available;
        bool saved;
        const char* last;
    } cases[] = {{std::nullopt, false, ""}, {true, true, "saved"}, {false, true, "not in your CB-Emu"}};
    for (const auto& c : cases) {
        row.available = c.available;
        std::string line = curated_line(row, c.saved);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.back() == ' ', false) << "no trailing blanks";
        line.resize(std::max<std::size_t>(line.size(), 106), ' ');
        EXPECT_EQ(line.substr(0, 41), std::string(40, 'N') + " ");
        EXPECT_EQ(line.substr(41, 6), "1991  ");
        EXPECT_EQ(line.substr(47, 31), std::string(30, 'P') + " ");
        EXPECT_EQ(line.substr(78, 28), "its move only" + std::string(15, ' ')) << "blank tells read as its move only";
        EXPECT_EQ(line.substr(106), std::string(c.last));
    }
}

TEST(CuratedLines, OnlyTheNameAndTheProgrammersAreCut) {
    const CuratedRow row{"Saitek Analyst D++", "analystdpp", "1987/88", "Julio Kaplan", "", "depth", true};
    EXPECT_EQ(curated_line(row, false), "Saitek Analyst D++" + std::string(23, ' ') + "1987/88" + "Julio Kaplan" +
                                            std::string(19, ' ') + "depth");
}

TEST(CuratedLines, TheDescriptionNamesWhatIsKnown) {
    const struct {
        CuratedRow row;
        const char* expected;
    } cases[] = {
        {{"Mephisto Milano", "milano", "1991", "Ed Schroder", "calm", "", true},
         "Mephisto Milano (1991, Ed Schroder): calm"},
        {{"Mephisto Milano", "milano", "", "Ed Schroder", "", "", true},
         "Mephisto Milano (Ed Schroder): press HISTORY on the console for its story."},
        {{"Mephisto Milano", "milano", "", "", "calm", "", true}, "Mephisto Milano: calm"},
    };
    for (const auto& c : cases) EXPECT_EQ(curated_description(c.row), c.expected);
}

TEST(MachineFilter, ShowsNameOrKeyMatchesInAnyCaseByName) {
    const std::vector<MachineRecord> machines{{"mm5", "mm5", "Mephisto MM V"},
                                              {"sfortee", "sfortee", "Novag Super Forte"},
                                              {"academy", "academy", "mephisto Academy"},
                                              {"polgar", "polgar", "Hegener + Glaser Polgar"}};
    const auto names = [&](std::string_view filter) {
        std::vector<std::string> shown;
        for (const MachineRecord& machine : machines_shown(machines, filter)) shown.push_back(machine_line(machine));
        return shown;
    };
    EXPECT_EQ(names(" MEPHISTO "), (std::vector<std::string>{"mephisto Academy   [academy]", "Mephisto MM V   [mm5]"}));
    EXPECT_EQ(names("polg"), (std::vector<std::string>{"Hegener + Glaser Polgar   [polgar]"}));
    EXPECT_EQ(names("").size(), 4u);
    EXPECT_EQ(names("").front(), "Hegener + Glaser Polgar   [polgar]");
    EXPECT_EQ(added_status(1), "ADDED 1 COMPUTER TO SAVED ENGINES");
    EXPECT_EQ(added_status(3), "ADDED 3 COMPUTERS TO SAVED ENGINES");
}

TEST(ImportMachines, AddsFreeNamesAndRefusesUnsafeRecords) {
    const testing::TempFolder temp;
    const BatchPlace place{temp.path() / "messchess", temp.path() / "mame_plugin"};
    Json settings = Json::object();
    (void)add(settings, "Mephisto Milano", "/x/milano.bat", Json::object(), true);
    const ImportResult result = import_machines(settings,
                                                {{"milano", "milano", "Mephisto Milano"},
                                                 {"bad&key", "bad&key", "Bad Machine"},
                                                 {"mm5", "mm5 -exp x & del", "Mephisto MM V"}},
                                                temp.path() / "CB-Emu", place);
    EXPECT_EQ(result.names, std::vector<std::string>{"Mephisto Milano (2)"});
    EXPECT_FALSE(result.message.empty()) << "the refusal is told";
    EXPECT_TRUE(find(settings, "Mephisto Milano (2)")->own_pace);
    EXPECT_FALSE(fs::exists(place.folder / "mm5.bat"));
}

TEST(StandardEngineFromBundle, PointsTheSavedComputerAtTheEditionsBatchFile) {
    const testing::TempFolder temp;
    const fs::path edition = temp.path() / "cb_emu";
    fs::create_directories(edition / "MessChess");
    std::ofstream(edition / "MessChess" / "MessChess.exe") << "x";
    std::ofstream(edition / "milano.bat") << "@echo off\r\n";
    Json settings = Json::object();
    (void)add(settings, "Mephisto Milano", "/old/milano.bat", Json{{"Level", "NORMAL 0:10"}}, true);
    settings["standard_engine_name"] = "mephisto milano";
    EXPECT_FALSE(standard_engine_from_bundle(settings, std::nullopt));
    ASSERT_TRUE(standard_engine_from_bundle(settings, edition));
    const auto moved = find(settings, "Mephisto Milano");
    EXPECT_EQ(moved->path, (edition / "milano.bat").string());
    EXPECT_EQ(moved->options, (Json{{"Level", "NORMAL 0:10"}}));
    EXPECT_EQ(standard_engine_name(settings), "Mephisto Milano");
    EXPECT_FALSE(standard_engine_from_bundle(settings, edition)) << "already there";
}

}  // namespace chess_computers_test
}  // namespace kx
