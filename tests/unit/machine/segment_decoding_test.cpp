#include "core/machine/segment_decoding.h"

#include <gtest/gtest.h>

#include <set>

#include "support/display_values.h"

namespace kx {
namespace {

using testing::seg14;
using testing::seg16;
using testing::seg7;
using Candidates = std::vector<std::string>;

TEST(SevenSegment, DecodesEveryShapeOfTheTable) {
    const struct {
        const char* segments;
        const char* character;
    } cases[] = {
        {"", " "},          {"a b c d e f", "0"}, {"b c", "1"},         {"a b d e g", "2"},   {"a b c d g", "3"},
        {"b c f g", "4"},   {"a c d f g", "5"},   {"a c d e f g", "6"}, {"a b c", "7"},       {"a b c f", "7"},
        {"a b c d e f g", "8"}, {"a b c d f g", "9"}, {"a b c f g", "9"}, {"a b c e f g", "A"}, {"c d e f g", "b"},
        {"a d e f", "C"},   {"d e g", "c"},       {"b c d e g", "d"},   {"a d e f g", "E"},   {"a b d e f g", "e"},
        {"a e f g", "F"},   {"a c d e f", "G"},   {"b c e f g", "H"},   {"c e f g", "h"},     {"e f", "I"},
        {"b c d e", "J"},   {"d e f", "L"},       {"a b c e f", "N"},   {"c e g", "n"},       {"c d e g", "o"},
        {"a b e f g", "P"}, {"e g", "r"},         {"d e f g", "t"},     {"b c d e f", "U"},   {"c d e", "u"},
        {"b c d f g", "y"}, {"g", "-"},           {"d", "_"},           {"a", "\u203E"},      {"a b f g", "\u00B0"},
        {"d g", "="},       {"a d", "="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        EXPECT_EQ(decode_segments(seg7(c.segments)), c.character);
    }
    EXPECT_EQ(seven_segment_table().size(), std::size(cases));
}

TEST(SevenSegment, PointUnknownShapesAndBadValues) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {63 + 128, "0."}, {128, " ."}, {seg7("a b"), "#"}, {seg7("a b dp"), "#."},
        {-1, " "},        {-121, " "}, {121 + 256, "E"},   {127 + 512 + 128, "8."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(decode_segments(c.value), c.text);
    }
}

// The font as a person reads it off the element: every shape of every character.
const struct {
    const char* character;
    std::vector<const char*> shapes;
} FONT[] = {
    {"0", {"A1 A2 B C D1 D2 E F", "A1 A2 B C D1 D2 E F J K"}},
    {"1", {"B C", "B C J", "I L", "A1 D1 D2 I L"}},
    {"2", {"A1 A2 B D1 D2 E G1 G2"}},
    {"3", {"A1 A2 B C D1 D2 G2", "A1 A2 B C D1 D2 G1 G2"}},
    {"4", {"B C F G1 G2"}},
    {"5", {"A1 A2 C D1 D2 F G1 G2"}},
    {"6", {"A1 A2 C D1 D2 E F G1 G2", "C D1 D2 E F G1 G2"}},
    {"7", {"A1 A2 B C", "A1 A2 J L", "A1 A2 J K"}},
    {"8", {"A1 A2 B C D1 D2 E F G1 G2"}},
    {"9", {"A1 A2 B C D1 D2 F G1 G2", "A1 A2 B C F G1 G2"}},
    {"A", {"A1 A2 B C E F G1 G2"}},
    {"B", {"A1 A2 B C D1 D2 G2 I L", "A1 A2 B C D1 D2 G1 G2 I L"}},
    {"C", {"A1 A2 D1 D2 E F"}},
    {"D", {"A1 A2 B C D1 D2 I L"}},
    {"E", {"A1 A2 D1 D2 E F G1", "A1 A2 D1 D2 E F G1 G2"}},
    {"F", {"A1 A2 E F G1", "A1 A2 E F G1 G2"}},
    {"G", {"A1 A2 C D1 D2 E F G2"}},
    {"H", {"B C E F G1 G2"}},
    {"I", {"A1 A2 D1 D2 I L", "I L"}},
    {"J", {"B C D1 D2 E", "B C D1 D2"}},
    {"K", {"E F G1 J M"}},
    {"L", {"D1 D2 E F"}},
    {"M", {"B C E F H J"}},
    {"N", {"B C E F H M"}},
    {"O", {"A1 A2 B C D1 D2 E F"}},
    {"P", {"A1 A2 B E F G1 G2", "A1 A2 B G2 I L"}},
    {"Q", {"A1 A2 B C D1 D2 E F M"}},
    {"R", {"A1 A2 B E F G1 G2 M", "A1 A2 B G2 I L M"}},
    {"S", {"A1 A2 C D1 D2 F G1 G2"}},
    {"T", {"A1 A2 I L"}},
    {"U", {"B C D1 D2 E F"}},
    {"V", {"E F J K"}},
    {"W", {"B C E F K M"}},
    {"X", {"H J K M"}},
    {"Y", {"H J L"}},
    {"Z", {"A1 A2 D1 D2 J K"}},
    {" ", {""}},
    {"-", {"G1 G2"}},
    {"_", {"D1 D2"}},
    {"\u203E", {"A1 A2"}},
    {"/", {"J K"}},
    {"+", {"G1 G2 I L"}},
    {"*", {"G1 G2 H I J K L M"}},
    {"=", {"D1 D2 G1 G2"}},
    {"'", {"I"}},
    {"\u00B0", {"A1 A2 B F G1 G2"}},
    {"?", {"A1 A2 B G2 L"}},
};

// The fourteen-segment element has one top and one bottom bar.
std::int64_t fourteen_of(const char* shape16) {
    std::string names;
    std::istringstream words(shape16);
    for (std::string word; words >> word;) {
        if (word == "A1" || word == "A2") word = "A";
        if (word == "D1" || word == "D2") word = "D";
        names += word + " ";
    }
    return seg14(names);
}

TEST(Alphanumeric, EveryShapeOfTheFontReadsAsItsCharacter) {
    for (const auto& entry : FONT) {
        for (const char* shape : entry.shapes) {
            SCOPED_TRACE(std::string(entry.character) + " from " + shape);
            const Candidates sixteen = decode_alphanumeric(seg16(shape), 16).candidates;
            EXPECT_NE(std::find(sixteen.begin(), sixteen.end(), entry.character), sixteen.end());
            const Candidates fourteen = decode_alphanumeric(fourteen_of(shape), 14).candidates;
            EXPECT_NE(std::find(fourteen.begin(), fourteen.end(), entry.character), fourteen.end());
        }
    }
}

TEST(Alphanumeric, OnlyTheKnownPairsShareAShapeAndTheDigitComesFirst) {
    std::set<Candidates> shared16;
    for (const auto& [shape, characters] : sixteen_segment_table()) {
        if (characters.size() > 1) shared16.insert(characters);
    }
    EXPECT_EQ(shared16, (std::set<Candidates>{{"0", "O"}, {"1", "I"}, {"5", "S"}}));

    std::vector<Candidates> shared14;
    for (const auto& [shape, characters] : fourteen_segment_table()) {
        if (characters.size() > 1) shared14.push_back(characters);
    }
    std::sort(shared14.begin(), shared14.end());
    EXPECT_EQ(shared14, (std::vector<Candidates>{{"0", "O"}, {"1", "I"}, {"1", "I"}, {"5", "S"}}));
}

TEST(Alphanumeric, PointsUnknownShapesAndBadValues) {
    const struct {
        std::int64_t value;
        int width;
        AlphanumericCell cell;
    } cases[] = {
        {seg16("B C D1 D2 E F"), 16, {{"U"}, false}},
        {seg16("B C D1 D2 E F") | (1 << 16), 16, {{"U"}, true}},
        {seg16("A1 A2 B C D1 D2 E F") | (std::int64_t{1} << 40), 18, {{"0", "O"}, true}},
        {seg14("B C D E F") | (1 << 14), 14, {{"U"}, true}},
        {seg14("B C D E F") | (1 << 14), 13, {{"U"}, true}},
        {seg16("A1"), 16, {{"#"}, false}},
        {seg16("H") | seg16("C"), 16, {{"#"}, false}},
        {0, 16, {{" "}, false}},
        {-1, 16, {{" "}, false}},
        {-5, 14, {{" "}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(decode_alphanumeric(c.value, c.width), c.cell);
    }
}

TEST(ResolveRow, AmbiguousCellsReadAsDigitsUnlessTheSureOnesShowAWord) {
    const Candidates O0 = {"0", "O"}, I1 = {"1", "I"}, S5 = {"5", "S"};
    const struct {
        const char* name;
        std::vector<Candidates> cells;
        const char* text;
    } cases[] = {
        {"move with a shared last cell", {{"E"}, {"2"}, {"E"}, S5}, "E2E5"},
        {"word with a sure letter beyond H", {{"B"}, O0, {"R"}, I1, S5}, "BORIS"},
        {"two sure file letters and no sure digit", {{"C"}, O0, {"D"}, {"E"}}, "CODE"},
        {"one sure file letter alone", {{"A"}, O0}, "A0"},
        {"lower-case letter counts as a word", {{"b"}, O0}, "bO"},
        {"no sure character", {O0, I1, S5}, "015"},
        {"all sure", {{"-"}, {"-"}}, "--"},
        {"candidates without letter or digit", {{"?", "*"}, {"P"}}, "?P"},
        {"empty cell", {{}, {"1"}}, " 1"},
        {"empty row", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& character : resolve_row(c.cells)) text += character;
        EXPECT_EQ(text, c.text);
    }
}

TEST(ReadingScore, MovesAndWordsScoreHigherThanTheirReverse) {
    const struct {
        const char* text;
        int score;
    } cases[] = {
        {"E2E4", 3},     {"4E2E", 0},     {"e2.e4", 3},    {"", 0},          {"PLAY", 3},
        {"YALP", 0},     {"CHECK MATE", 6}, {"MATEMATE", 3}, {"A1A1A1", 4},    {"I9", 0},
        {"1a", -1},      {"BORIS", 3},    {"H8-A1", 4},    {"e7e5  1:00", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reading_score(c.text), c.score);
    }
}

}  // namespace
}  // namespace kx
