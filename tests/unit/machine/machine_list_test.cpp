#include "core/machine/machine_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/machine/computers.h"
#include "core/museum/history.h"
#include "support/temp_folder.h"

namespace kx {
namespace machine_list_test {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(MachineList, RecordsOfTheLines) {
    const std::string text =
        "# a comment; with; fields\r\n"
        " milano ; milano -cart x ; Mephisto Milano \r\n"
        "mm5;mm5;Mephisto MM V;\n"
        "risc;risc -bios 1;Saitek RISC 2500;1\n"
        "twofields;only\n"
        ";empty;key\n"
        "\n"
        "glasgow;glasgow;Mephisto III-S Glasgow";
    const std::vector<MachineRecord> expected{
        {"milano", "milano -cart x", "Mephisto Milano", "MessChess"},
        {"mm5", "mm5", "Mephisto MM V", "MessChess"},
        {"risc", "risc -bios 1", "Saitek RISC 2500", "MessNew"},
        {"glasgow", "glasgow", "Mephisto III-S Glasgow", "MessChess"},
    };
    EXPECT_EQ(parse_messchess_list(text), expected);
    EXPECT_TRUE(parse_messchess_list("").empty());
}

TEST(MachineList, BrandWords) {
    EXPECT_EQ(brand_keys({"Mephisto Milano", "Saitek Analyst", "Novag Expert", "Saitek Sparc", "Mephisto MM V"}),
              (std::vector<std::string>{"Mephisto", "Saitek"}));
    // Short and non-letter words do not count; the limit cuts before the twice-seen rule.
    EXPECT_EQ(brand_keys({"CC One", "CC Two", "3D Chess", "3D Chess", "Zeta a", "Zeta b", "Alpha a", "Alpha b"}, 1),
              (std::vector<std::string>{"Alpha"}));
}

TEST(MachineList, RootOfAList) {
    kx::testing::TempFolder temp;
    const fs::path root = temp.path() / "CB-Emu";
    touch(root / "MessChess" / "MessChess.exe");
    EXPECT_EQ(messchess_root(root / "MessChess" / "Hiarcs" / "MessChess.lst"), root);
    EXPECT_EQ(messchess_root(root / "MessChess" / "MessChess.lst"), root);
    EXPECT_EQ(messchess_root(root / "MessChess" / "a" / "b" / "c" / "MessChess.lst"), root);
    const fs::path lone = temp.path() / "lone" / "x" / "y" / "MessChess.lst";
    EXPECT_EQ(messchess_root(lone), temp.path() / "lone");
}

TEST(MachineList, FindingTheListOfAFolder) {
    kx::testing::TempFolder temp;
    const fs::path root = temp.path();
    EXPECT_FALSE(find_messchess_list(root));
    fs::create_directories(root / "MessChess");
    EXPECT_FALSE(find_messchess_list(root));
    touch(root / "MessChess" / "b" / "deep" / "messchess.LST");
    touch(root / "MessChess" / "a" / "one" / "two" / "MessChess.lst");  // three levels down: too deep
    EXPECT_EQ(find_messchess_list(root), root / "MessChess" / "b" / "deep" / "messchess.LST");
    touch(root / "MessChess" / "Hiarcs" / "MessChess.lst");
    EXPECT_EQ(find_messchess_list(root), root / "MessChess" / "Hiarcs" / "MessChess.lst");
    touch(root / "MessChess" / "MessChess.lst");
    EXPECT_EQ(find_messchess_list(root), root / "MessChess" / "MessChess.lst");
}

TEST(MachineList, FindingStopsAfterItsEntryBudget) {
    kx::testing::TempFolder temp;
    const fs::path messchess = temp.path() / "MessChess";
    fs::create_directories(messchess);
    for (std::size_t i = 0; i < LIST_SEARCH_ENTRIES + 10; ++i) std::ofstream(messchess / ("f" + std::to_string(i)));
    touch(messchess / "zz" / "MessChess.lst");
    EXPECT_FALSE(find_messchess_list(temp.path()));
}

TEST(Catalogue, LookUpsAndRows) {
    EXPECT_EQ(COMPUTERS.size(), 13u);
    EXPECT_STREQ(by_machine("MILANO")->name, "Mephisto Milano");
    EXPECT_EQ(by_machine("polgar"), nullptr);
    EXPECT_STREQ(by_name("  conchess plymate victoria ")->machine, "concvicp");

    History history(fs::path("/nonexistent/history.json"));
    history.load();
    auto rows = curated_rows(&history, [](std::string_view machine) { return "tells " + std::string(machine); });
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[2].name, "Mephisto Milano");
    EXPECT_EQ(rows[2].tells, "tells milano");
    EXPECT_EQ(rows[2].year, "");
    mark_availability(rows, std::set<std::string>{"milano", "mm5"});
    EXPECT_EQ(rows[1].available, true);
    EXPECT_EQ(rows[0].available, false);
    mark_availability(rows, std::nullopt);
    EXPECT_FALSE(rows[1].available.has_value());
}

TEST(Catalogue, YearsAndProgrammersFromTheMuseum) {
    History history;
    if (!history.load()) GTEST_SKIP() << "no museum database: " << history.error();
    const auto rows = curated_rows(&history, nullptr);
    for (const CuratedRow& row : rows) EXPECT_TRUE(row.tells.empty());
    const auto milano =
        std::find_if(rows.begin(), rows.end(), [](const CuratedRow& r) { return r.machine == "milano"; });
    EXPECT_FALSE(milano->year.empty());
    EXPECT_EQ(milano->programmers.find(", ,"), std::string::npos);
}

}  // namespace
}  // namespace machine_list_test
}  // namespace kx
