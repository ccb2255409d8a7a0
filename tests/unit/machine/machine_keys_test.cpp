#include "core/machine/machine_keys.h"

#include <gtest/gtest.h>

namespace kx {
namespace machine_keys_test {
namespace {

using Lines = std::vector<std::string>;

Lines repeated(const std::string& line, int times) { return Lines(static_cast<std::size_t>(times), line); }

Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MachineKeys, SequencesAsTheMachinesNeedThem) {
    const struct {
        const char* what;
        Lines lines;
        Lines expected;
    } cases[] = {
        {"milano search", command_lines(milano_keys(), false),
         joined({{"clear", "wait 0"}, repeated("press :KEY 2 15 180", 200), repeated("press :KEY 2 15 30", 2)})},
        {"milano after its move",
         cleanup_lines(milano_keys()),
         {"clear", "wait 180", "press :KEY 2 15 30", "press :KEY 2 15 30"}},
        {"mm5 search",
         command_lines(mm5_keys(), false),
         {"clear", "wait 30", "press :KEY1_3 128 15 60", "press :KEY2_3 128 15 60"}},
        {"mm5 after its move", cleanup_lines(mm5_keys()), {"clear"}},
        {"victoria first move",
         command_lines(conchess_victoria_keys(), true),
         {"clear", "wait 150", "press :IN.0 64 15 60", "press :IN.0 1 15 60", "press :IN.0 2 15 60",
          "press :IN.0 8 15 36000", "press :IN.0 1 15 30"}},
        {"victoria later moves",
         command_lines(conchess_victoria_keys(), false),
         {"clear", "wait 150", "press :IN.0 8 15 36000", "press :IN.0 1 15 30"}},
        {"victoria display ended", cleanup_lines(conchess_victoria_keys()), {"clear", "press :IN.0 1 15 30"}},
        {"renaissance search", command_lines(renaissance_keys(), false), {"clear", "wait 0"}},
        {"analyst watches",
         watch_lines(analyst_dpp_keys()),
         {"watch :maincpu program 486d 1", "watch :maincpu program 489e 2"}},
        {"renaissance has no watch", watch_lines(renaissance_keys()), {}},
        {"renaissance selection",
         setup_lines(renaissance_keys()),
         {"clear", "wait 150", "press :IN.2 1 15 60", "press :IN.2 1 15 60", "press :IN.2 1 15 60"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lines, c.expected) << c.what;
}

TEST(MachineKeys, TimesOfTheWindowsAndWaits) {
    EXPECT_DOUBLE_EQ(window_seconds(conchess_victoria_keys(), true), 606.5);
    EXPECT_DOUBLE_EQ(window_seconds(conchess_victoria_keys(), false), 602.75);
    EXPECT_DOUBLE_EQ(setup_seconds(conchess_victoria_keys()), 2.75);
    EXPECT_DOUBLE_EQ(setup_seconds(milano_keys()), 0.0);
    EXPECT_DOUBLE_EQ(wait_seconds(milano_keys()), 1.5);
    EXPECT_DOUBLE_EQ(wait_seconds(mm5_keys()), 2.0);
    EXPECT_DOUBLE_EQ(wait_seconds(conchess_keys()), 0.0);
    EXPECT_DOUBLE_EQ(wait_seconds(renaissance_keys()), 0.0);
    EXPECT_TRUE(setup_after_move(renaissance_keys()));
    EXPECT_FALSE(setup_after_move(conchess_victoria_keys()));
    EXPECT_EQ(presses_at(conchess_keys()), KeyMoment::after);
    EXPECT_EQ(presses_at(milano_keys()), KeyMoment::search);
}

TEST(MachineKeys, TablesAndWhatEachMachineTells) {
    const struct {
        const char* machine;
        const KeyTable* table;
        const char* tells;
    } cases[] = {
        {"milano", &milano_keys(), "evaluation, depth and line"},
        {"AcademyGB", &milano_keys(), "evaluation, depth and line"},
        {"mm4rebeltk", &mm5_keys(), "evaluation"},
        {"concvicp", &conchess_victoria_keys(), "evaluation, depth and line"},
        {"concglap", &conchess_keys(), "depth and line"},
        {"sparc", &renaissance_keys(), "evaluation"},
        {"analystdpp", &analyst_dpp_keys(), "evaluation, depth and line"},
        {"glasgow", nullptr, "display: line, eval, depth"},
        {"cexpert", nullptr, ""},
        {"milan", nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info_keys(c.machine), c.table) << c.machine;
        EXPECT_EQ(tells(c.machine), c.tells) << c.machine;
    }
}

}  // namespace
}  // namespace machine_keys_test
}  // namespace kx
