#include "core/museum/history_text.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(HistoryText, ValuesAsTheRecordGivesThem) {
    const std::vector<std::pair<Json, std::string>> cases{
        {Json(30), "30"},
        {Json(30.0), "30"},
        {Json(4.9152), "4.9152"},
        {Json(3.5795454), "3.57955"},
        {Json(true), "True"},
        {Json(false), "False"},
        {Json("  text \n"), "text"},
        {Json(nullptr), ""},
        {Json::array({1}), ""},
        {Json::object(), ""},
        {Json(-2), "-2"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value_text(value), text) << value.dump();
}

TEST(HistoryText, EmulatorIdOnlyForOwnPaceBatchFiles) {
    EXPECT_EQ(emulator_id_of("/home/u/messchess/Glasgow.BAT", true), "glasgow");
    EXPECT_EQ(emulator_id_of("C:/cb/mm5.cmd", true), "mm5");
    EXPECT_EQ(emulator_id_of("/home/u/messchess/glasgow.bat", false), std::nullopt) << "not a saved own-pace engine";
    EXPECT_EQ(emulator_id_of("/usr/games/stockfish", true), std::nullopt);
    EXPECT_EQ(emulator_id_of("/x/glasgow.sh", true), std::nullopt);
}

TEST(HistoryText, YearsAndProgrammers) {
    EXPECT_EQ(year_text(Json{{"year", "1984/85"}}), "1984/85");
    EXPECT_EQ(year_text(Json{{"year", 0}}), "");
    EXPECT_EQ(year_text(Json{{"year", ""}}), "");
    EXPECT_EQ(year_text(Json::object()), "");
    EXPECT_EQ(programmers_text(Json{{"programmers", {"Dan Spracklen", " ", "Kathe Spracklen"}}}),
              "Dan Spracklen, Kathe Spracklen");
    EXPECT_EQ(programmers_text(Json{{"programmers", "not a list"}}), "");
}

TEST(HistoryText, HardwareLines) {
    struct Case {
        const char* name;
        Json hardware;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"clock alone", Json{{"clock_mhz", 12}}, {"12 MHz"}},
        {"processor with an internal clock but no clock",
         Json{{"cpu", "H8/325"}, {"internal_clock_mhz", 10}},
         {"H8/325"}},
        {"everything known, in its order",
         Json{{"note", "n"},
              {"hash_kb", 512},
              {"opening_book_ply", 12},
              {"ram_bytes", 768},
              {"platform", "Modular"},
              {"architecture", "a"},
              {"rom_kb", 64},
              {"internal_clock_mhz", 5},
              {"clock_mhz", 20},
              {"cpu", "68020"}},
         {"68020 at 20 MHz (internal 5 MHz)", "Modular", "ROM 64 KB \u00B7 RAM 768 bytes \u00B7 hash 512 KB",
          "opening book 12 plies", "a", "n"}},
        {"family when the processor is empty",
         Json{{"cpu", ""}, {"cpu_family", "6502"}, {"clock_mhz", 4.9152}},
         {"6502 at 4.9152 MHz"}},
        {"unknown keys by name, in the record's order",
         Json{{"display_type", "LCD"}, {"sensor_board", true}, {"empty", ""}, {"nested", Json::object()}},
         {"display type: LCD", "sensor board: True"}},
        {"not an object", Json::array({1, 2}), {}},
    };
    for (const Case& entry : cases) EXPECT_EQ(hardware_lines(entry.hardware), entry.lines) << entry.name;
}

class ArticleBlocks : public ::testing::Test {
protected:
    Json brand = Json{{"id", "hg"}, {"name", "Mephisto"}, {"company", "Hegener + Glaser"}, {"summary", " Munich. "}};
    Json computer = Json{{"id", "glasgow"},
                         {"title", "Mephisto III-S Glasgow"},
                         {"year", 1984},
                         {"programmers", {"Thomas Nitsche"}},
                         {"hardware", {{"cpu", "68000"}, {"clock_mhz", 12}, {"rom_kb", 64}}},
                         {"story", "A story."},
                         {"did_you_know", "  "},
                         {"variant_notes", "Notes."}};
    Json one = Json{{"emulator_id", "glasgow"}, {"display_name", "III-S Glasgow"}};
    Json two = Json{{"emulator_id", "amsterd"}};
};

TEST_F(ArticleBlocks, FamilyArticleInOrderWithTheMachineMarked) {
    const std::vector<ArticleBlock> expected{
        {BlockKind::title, "Mephisto III-S Glasgow", ""},
        {BlockKind::meta, "Mephisto \u00B7 1984", ""},
        {BlockKind::field, "III-S Glasgow", "IN THE MACHINE"},
        {BlockKind::field, "Thomas Nitsche", "PROGRAM BY"},
        {BlockKind::field, "68000 at 12 MHz", "HARDWARE"},
        {BlockKind::field, "ROM 64 KB", ""},
        {BlockKind::heading, "THE STORY", ""},
        {BlockKind::body, "A story.", ""},
        {BlockKind::heading, "EMULATED VARIANTS", ""},
        {BlockKind::variant, "III-S Glasgow  \u25C4 in the machine now", "glasgow"},
        {BlockKind::variant, "amsterd", "amsterd"},
        {BlockKind::note, "Notes.", ""},
    };
    EXPECT_EQ(article(computer, &one, &brand, {&one, &two}, "GLASGOW"), expected);
}

TEST_F(ArticleBlocks, BareFamilyShowsOnlyWhatItHas) {
    const Json bare = Json{{"id", "x"}, {"manufacturer", "Novag"}};
    const std::vector<ArticleBlock> expected{
        {BlockKind::title, UNNAMED_COMPUTER, ""},
        {BlockKind::meta, "Novag", ""},
        {BlockKind::heading, "EMULATED AS", ""},
        {BlockKind::variant, "amsterd", "amsterd"},
    };
    EXPECT_EQ(article(bare, nullptr, &brand, {&two}, ""), expected);
    EXPECT_EQ(article(bare, nullptr, nullptr, {}, "").size(), 2u);
}

TEST_F(ArticleBlocks, ManufacturerPage) {
    const std::vector<ArticleBlock> expected{
        {BlockKind::title, "Mephisto", ""},
        {BlockKind::meta, "Hegener + Glaser", ""},
        {BlockKind::body, "Munich.", ""},
        {BlockKind::heading, "1 COMPUTER FAMILY IN THE MUSEUM", ""},
    };
    EXPECT_EQ(brand_article(brand, {&computer}), expected);
    EXPECT_EQ(brand_article(Json::object(), {&computer, &computer}).back().text, "2 COMPUTER FAMILIES IN THE MUSEUM");
    EXPECT_EQ(brand_article(Json::object(), {}).front().text, UNNAMED_MANUFACTURER);
}

TEST_F(ArticleBlocks, SourcesTrimmedWithoutEmptyOnes) {
    EXPECT_EQ(sources_of(Json{{"sources", {" a ", "", 3, nullptr}}}), (std::vector<std::string>{"a", "3"}));
    EXPECT_TRUE(sources_of(Json{{"sources", "one"}}).empty());
}

}  // namespace
}  // namespace kx
