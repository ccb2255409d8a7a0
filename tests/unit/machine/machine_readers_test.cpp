#include "core/machine/machine_readers.h"

#include <gtest/gtest.h>

namespace kx {
namespace machine_readers_test {
namespace {

using Texts = std::vector<std::string>;
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* BLACK_TO_MOVE = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

const std::string LINE_PAGE = "\xE2\x96\xAAnr E6-E5  D4-D5 |   9 G8-E7  E3-E4";
const std::string EVALUATION_PAGE = "-0.03 06.00 - 22 |       E6E5  E6E5";
const std::string POSITIONS_PAGE = "Positionen : | -- 00.007.585 --";

TEST(MilanoReader, ReadsItsThreeInfoPages) {
    const MachineReading reading = read_milano({LINE_PAGE, EVALUATION_PAGE, POSITIONS_PAGE}, "");
    EXPECT_EQ(reading.pv, "e6e5 d4d5 g8e7 e3e4");
    EXPECT_EQ(reading.score, "cp -3");
    EXPECT_EQ(reading.depth, 6);
    EXPECT_EQ(reading.nodes, 7585);
}

TEST(MilanoReader, LaterPagesReplaceEarlierOnesAndTheOwnMoveLeads) {
    const MachineReading reading = read_milano({LINE_PAGE, "  C2-C4  B8-C6 | ", "06.00 - 22"}, "e2e4");
    EXPECT_EQ(reading.pv, "e2e4 c2c4 b8c6");
    EXPECT_EQ(reading.depth, 6);
    EXPECT_FALSE(reading.score);
    EXPECT_EQ(read_milano({"E2-E4 D7-D5"}, "e2e4").pv, "e2e4 d7d5");
    EXPECT_TRUE(read_milano({"Positionen : | -- . --", "12:03", ""}, "").empty());
}

TEST(Mm5Reader, TakesOnlyItsEvaluationTexts) {
    const struct {
        Texts texts;
        std::optional<std::string> score;
    } cases[] = {
        {{" 0.09"}, "cp 9"},
        {{" 0.09", "-0.15"}, "cp -15"},
        {{"-0.15", " 1:23", "E2-E4", " 4. 06"}, "cp -15"},
        {{" 1:23", "e2e4"}, std::nullopt},
        {{"10.09"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_mm5(c.texts, "").score, c.score) << c.texts.front();
}

TEST(RenaissanceReader, FieldDepthAndMoveBytes) {
    const std::map<std::string, std::int64_t> bytes{{"mem.486d", 7}, {"mem.489e", 0x41}, {"mem.489f", 0x43}};
    const MachineReading white = read_renaissance("-041", START, bytes);
    EXPECT_EQ(white.score, "cp -41");
    EXPECT_EQ(white.depth, 7);
    EXPECT_EQ(white.pv, "e2e4");
    EXPECT_EQ(read_renaissance("-041", BLACK_TO_MOVE, {}).score, "cp 41");
    EXPECT_EQ(read_renaissance(" 120 ", START, {}).score, "cp 120");
    for (std::int64_t depth : {0, 31, -1})
        EXPECT_FALSE(read_renaissance("", START, {{"mem.486d", depth}}).depth) << depth;
    // e2 to e4 is not Black's move; an illegal move is no line.
    EXPECT_FALSE(read_renaissance("", BLACK_TO_MOVE, bytes).pv);
    EXPECT_FALSE(read_renaissance("", "not a position", bytes).pv);
    EXPECT_TRUE(read_renaissance("12:00", START, {}).empty());
}

TEST(RenaissanceReader, SquareBytes) {
    const struct {
        std::optional<std::int64_t> code;
        std::optional<int> square;
    } cases[] = {{0x41, 12},           {0x00, 0},           {0x77, 63},         {0x48, std::nullopt},
                 {0x80, std::nullopt}, {120, std::nullopt}, {-1, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(nibble_square(c.code), c.square) << c.code.value_or(-99);
}

TEST(RenaissanceReader, PromotesToAQueenWhenThePlainMoveIsIllegal) {
    const std::map<std::string, std::int64_t> bytes{{"mem.489e", 0x66}, {"mem.489f", 0x67}};
    EXPECT_EQ(read_renaissance("", "8/6P1/8/8/8/8/k7/4K3 w - - 0 1", bytes).pv, "g7g8q");
}

TEST(SegmentLine, FormatAndInfoRow) {
    const KeyTable& analyst = analyst_dpp_keys();
    EXPECT_EQ(format_line(analyst, "-041"), "-0.41");
    EXPECT_EQ(format_line(analyst, " 120"), "1.20");
    EXPECT_EQ(format_line(analyst, "12:00"), "12:00");
    EXPECT_EQ(format_line(milano_keys(), "-041"), "-041");
    MachineReading info;
    info.depth = 3;
    info.pv = "g8f6 d2d4";
    EXPECT_EQ(info_row(analyst, "-043", &info, true), "3:g8f6 -0.43");
    EXPECT_EQ(info_row(analyst, "-043", &info, false), "-0.43");
    EXPECT_EQ(info_row(renaissance_keys(), "-043", &info, true), "-0.43");
    EXPECT_EQ(info_row(analyst, "-043", nullptr, true), "-0.43");
    EXPECT_EQ(info_row(analyst, "e2-e4", &info, true), "e2-e4");
}

TEST(ReadPages, DispatchesByReader) {
    ReaderContext context;
    context.line = "-041";
    context.fen = START;
    EXPECT_EQ(read_pages(KeyReader::renaissance, {}, "", context).score, "cp -41");
    EXPECT_EQ(read_pages(KeyReader::mm5, {" 0.09"}, "", context).score, "cp 9");
    EXPECT_TRUE(read_pages(KeyReader::conchess, {" 0.09"}, "", context).empty());
}

}  // namespace
}  // namespace machine_readers_test
}  // namespace kx
