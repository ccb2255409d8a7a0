#include "core/machine/conchess_reader.h"

#include <gtest/gtest.h>

namespace kx {
namespace conchess_reader_test {
namespace {

using Events = std::vector<LampEvent>;
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
constexpr LedState OFF = LedState::off, BLINK = LedState::blink, ON = LedState::on;

// Lamp events as the fake machine and the real one give them: a lamp lit from `on` to `off`.
struct Light {
    std::vector<std::string> lamps;
    double on;
    double off;
};

Events record(const std::vector<Light>& lights) {
    Events events;
    for (const Light& light : lights)
        for (const std::string& lamp : light.lamps) {
            events.push_back({light.on, lamp, 1});
            events.push_back({light.off, lamp, 0});
        }
    std::stable_sort(events.begin(), events.end(),
                     [](const LampEvent& a, const LampEvent& b) { return a.time < b.time; });
    return events;
}

// A board lamp's name for a square such as "e7".
std::string lamp(const char* square) {
    const int file = square[0] - 'a';
    const int rank = square[1] - '1';
    return std::to_string(8 - file) + "." + std::to_string(rank);
}

TEST(ConchessReader, SquaresOfTheBoardLamps) {
    EXPECT_EQ(conchess_square("8.0"), 0);   // a1
    EXPECT_EQ(conchess_square("1.7"), 63);  // h8
    EXPECT_EQ(conchess_square(lamp("e7")), 52);
    for (const char* other : {"9.0", "0.3", "8.8", "led12", "8.", "18.0"})
        EXPECT_FALSE(conchess_square(other)) << other;
}

TEST(ConchessReader, DepthSignatures) {
    const struct {
        ConchessSignature signature;
        std::optional<int> depth;
    } cases[] = {
        {{BLINK, OFF, OFF, OFF, OFF, OFF}, 1},
        {{ON, OFF, OFF, OFF, OFF, OFF}, 2},
        {{OFF, OFF, OFF, OFF, ON, OFF}, 10},
        {{OFF, ON, OFF, OFF, OFF, OFF}, 4},
        {{BLINK, OFF, OFF, OFF, OFF, BLINK}, 11},
        {{OFF, OFF, OFF, OFF, ON, BLINK}, 20},
        {{OFF, OFF, BLINK, OFF, OFF, ON}, std::nullopt},
        {{ON, OFF, OFF, OFF, OFF, ON}, 22},
        {{ON, ON, OFF, OFF, OFF, OFF}, std::nullopt},
        {{OFF, OFF, OFF, OFF, OFF, ON}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(conchess_depth(c.signature), c.depth);
}

TEST(ConchessReader, EvaluationSignatures) {
    const struct {
        ConchessSignature signature;
        std::optional<int> centipawns;
    } cases[] = {
        {{OFF, OFF, OFF, OFF, BLINK, OFF}, 0},       {{ON, OFF, OFF, OFF, BLINK, OFF}, std::nullopt},
        {{ON, OFF, OFF, ON, ON, ON}, 625},           {{ON, OFF, OFF, ON, ON, BLINK}, -625},
        {{BLINK, ON, OFF, OFF, ON, ON}, 175},        {{OFF, OFF, OFF, OFF, ON, ON}, std::nullopt},
        {{BLINK, OFF, OFF, OFF, OFF, ON}, 1},        {{BLINK, OFF, OFF, OFF, BLINK, ON}, 15},
        {{OFF, OFF, OFF, ON, OFF, BLINK}, -12},      {{OFF, OFF, OFF, ON, BLINK, ON}, 47},
        {{ON, ON, OFF, OFF, OFF, ON}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(conchess_evaluation(c.signature), c.centipawns);
}

// K, Q, R and P on for 3 s (+6.25 for White) and N on for 1 s (depth 4), twice over.
Events evaluation_and_depth(double first) {
    const std::vector<std::string> evaluation{"9.5", "9.4", "9.3", "9.0"};
    return record({{{"0.3"}, first, first + 0.5},
                   {evaluation, first + 1.0, first + 4.0},
                   {{"9.1"}, first + 4.0, first + 5.0},
                   {evaluation, first + 5.0, first + 8.0},
                   {{"9.1"}, first + 8.0, first + 9.0},
                   {evaluation, first + 9.0, first + 12.0}});
}

TEST(ConchessReader, EvaluationAndDepthFromTheSide) {
    const MachineReading white = read_conchess(evaluation_and_depth(0.0), "e2e4", START, true);
    EXPECT_EQ(white.score, "cp 625");
    EXPECT_EQ(white.depth, 4);
    const MachineReading black = read_conchess(evaluation_and_depth(100.0), "e7e5", AFTER_E4, true);
    EXPECT_EQ(black.score, "cp -625");
    EXPECT_EQ(black.depth, 4);
    EXPECT_EQ(read_conchess(evaluation_and_depth(0.0), "e2e4", "no position", true).score, "cp -625");
}

TEST(ConchessReader, DepthHeldWithoutEvaluation) {
    const struct {
        double lit_s;
        std::optional<int> depth;
    } cases[] = {{1.5, 10}, {0.8, std::nullopt}};
    for (const auto& c : cases) {
        const Events events = record({{{"0.3"}, 0.0, 0.3}, {{"9.4"}, 1.0, 1.0 + c.lit_s}});
        const MachineReading reading = read_conchess(events, "e2e4", START, false);
        EXPECT_EQ(reading.depth, c.depth) << c.lit_s;
        EXPECT_FALSE(reading.score);
    }
}

TEST(ConchessReader, BookWhenThePieceLedsStayDark) {
    EXPECT_TRUE(read_conchess(record({{{"0.3"}, 0.0, 4.0}}), "e2e4", START, true).book);
    EXPECT_FALSE(read_conchess(record({{{"0.3"}, 0.0, 3.5}}), "e2e4", START, true).book);
    const Events squares = record({{{"0.3"}, 0.0, 4.5}, {{lamp("e7"), lamp("e5")}, 1.0, 2.0}});
    EXPECT_FALSE(read_conchess(squares, "e2e4", START, true).book);
}

TEST(ConchessReader, ExpectedLineFromTheSquaresShownMostOften) {
    std::vector<Light> lights{{{"0.3"}, 0.0, 0.2}};
    for (int blink = 0; blink < 6; ++blink) {
        const double t = 0.5 + blink;
        lights.push_back({{lamp("e7"), lamp("e5")}, t, t + 0.3});
        if (blink < 3) lights.push_back({{lamp("g1"), lamp("f3")}, t + 0.5, t + 0.7});
    }
    lights.push_back({{lamp("a2"), lamp("a3")}, 7.0, 7.1});
    const MachineReading reading = read_conchess(record(lights), "e2e4", START, true);
    EXPECT_EQ(reading.pv, "e2e4 e7e5 g1f3");
    // The machine's reply first when the position allows only that order.
    lights.push_back({{lamp("g1"), lamp("f3")}, 8.0, 9.5});
    EXPECT_EQ(read_conchess(record(lights), "e2e4", START, true).pv, "e2e4 e7e5 g1f3");
}

TEST(ConchessReader, NothingFromNothing) {
    EXPECT_TRUE(read_conchess({}, "e2e4", START, true).empty());
    EXPECT_TRUE(read_conchess(record({{{"led12", "x.y"}, 0.0, 0.5}}), "e2e4", START, true).empty());
}

TEST(ConchessReader, OnlyTheLastThirtySecondsAreRead) {
    // The queen's depth 10 lies more than 30 s before the last light, which is too short to count.
    const Events events = record({{{"0.3"}, 0.0, 0.2}, {{"9.4"}, 1.0, 3.0}, {{"9.0"}, 40.0, 40.8}});
    EXPECT_FALSE(read_conchess(events, "e2e4", START, false).depth);
    const Events recent = record({{{"0.3"}, 0.0, 0.2}, {{"9.4"}, 20.0, 22.0}, {{"9.0"}, 40.0, 40.8}});
    EXPECT_EQ(read_conchess(recent, "e2e4", START, false).depth, 10);
}

}  // namespace
}  // namespace conchess_reader_test
}  // namespace kx
