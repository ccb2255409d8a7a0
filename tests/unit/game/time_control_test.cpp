#include <gtest/gtest.h>

#include "core/game/time_control.h"

namespace kx {
namespace {

const TimeControlSpec CUSTOM_PERIODS{
    .moves = 40, .minutes = 5, .increment_s = 3, .extra_moves = 20, .extra_minutes = 2};

TEST(TimeControl, LabelAndPgnText) {
    struct Case {
        const char* name;
        TimeControl spec;
        const char* label;
        std::optional<std::string> pgn;
    };
    const Case cases[] = {
        {"no clock", std::nullopt, "No Clock", std::nullopt},
        {"per move", TimeControlSpec{.per_move_s = 15}, "15 SEC / MOVE", "*15"},
        {"per move fraction cut in pgn", TimeControlSpec{.per_move_s = 2.5}, "2.5 SEC / MOVE", "*2"},
        {"increment", TimeControlSpec{.minutes = 3, .increment_s = 2}, "3 MIN / GAME + 2 SEC", "180+2"},
        {"whole game", TimeControlSpec{.minutes = 5}, "5 MIN / GAME", "300"},
        {"half minute", TimeControlSpec{.minutes = 0.5}, "0.5 MIN / GAME", "30"},
        {"rest of game period", TimeControlSpec{.moves = 40, .minutes = 120, .extra_minutes = 60},
         "40 MOVES / 120 MIN + 60 MIN", "40/7200:3600"},
        {"repeating periods", CUSTOM_PERIODS, "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC", "40/300+3:20/120"},
        {"moves without extra time", TimeControlSpec{.moves = 30, .minutes = 10, .extra_moves = 10},
         "30 MOVES / 10 MIN", "30/600"},
        {"extra time without moves is ignored", TimeControlSpec{.minutes = 10, .extra_minutes = 5}, "10 MIN / GAME",
         "600"},
        {"increment rounds half to even", TimeControlSpec{.minutes = 1, .increment_s = 2.5}, "1 MIN / GAME + 2.5 SEC",
         "60+2"},
        {"and up to even", TimeControlSpec{.minutes = 1, .increment_s = 3.5}, "1 MIN / GAME + 3.5 SEC", "60+4"},
        {"fractional minutes in seconds", TimeControlSpec{.minutes = 1.75}, "1.75 MIN / GAME", "105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe_time_control(c.spec), c.label);
        EXPECT_EQ(pgn_time_control(c.spec), c.pgn);
    }
}

TEST(TimeControl, EveryPresetAndTheMenu) {
    const char* pgn[] = {nullptr, "*15", "*30", "180+2", "300", "900", "1800", "40/7200:3600"};
    ASSERT_EQ(std::size(pgn), TIME_CONTROL_SPECS.size());
    for (std::size_t i = 0; i < TIME_CONTROL_SPECS.size(); ++i) {
        SCOPED_TRACE(TIME_CONTROL_SPECS[i].label);
        EXPECT_EQ(pgn_time_control(TIME_CONTROL_SPECS[i].spec),
                  pgn[i] ? std::optional<std::string>(pgn[i]) : std::nullopt);
        EXPECT_EQ(TIME_CONTROLS[i], TIME_CONTROL_SPECS[i].label);
        EXPECT_TRUE(is_valid_time_control_spec(TIME_CONTROL_SPECS[i].spec.value_or(TimeControlSpec{})));
    }
    EXPECT_EQ(TIME_CONTROLS.front(), "No Clock");
    EXPECT_EQ(TIME_CONTROLS.back(), "CUSTOM...");
}

TEST(TimeControl, LookingUpALabel) {
    const std::optional<CustomTimeControl> custom =
        CustomTimeControl{describe_time_control(CUSTOM_PERIODS), CUSTOM_PERIODS};
    struct Case {
        const char* label;
        const std::optional<CustomTimeControl>& custom;
        const char* resolved;
        TimeControl spec;
    };
    const std::optional<CustomTimeControl> none;
    const Case cases[] = {
        {"5 MIN / GAME", none, "5 MIN / GAME", TimeControlSpec{.minutes = 5}},
        {"40 MOVES / 120 MIN", none, "40 MOVES / 120 MIN + 60 MIN",
         TimeControlSpec{.moves = 40, .minutes = 120, .extra_minutes = 60}},
        {"No Clock", custom, "No Clock", std::nullopt},
        {"40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC", custom, "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC",
         CUSTOM_PERIODS},
        {"40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC", none, "No Clock", std::nullopt},
        {"5 min / game", none, "No Clock", std::nullopt},
        {"CUSTOM...", custom, "No Clock", std::nullopt},
        {"", none, "No Clock", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [label, spec] = time_control_spec_for(c.label, c.custom);
        EXPECT_EQ(label, c.resolved);
        EXPECT_EQ(spec, c.spec);
    }
}

TEST(TimeControl, CustomDialogBuildsTheSpec) {
    struct Case {
        const char* name;
        std::array<std::string, 5> fields;
        std::optional<TimeControlSpec> spec;
    };
    const Case cases[] = {
        {"the example", {"40", "5.0", "3", "20", "2.0"}, CUSTOM_PERIODS},
        {"zero moves drops the later periods", {"0", "10", "0", "20", "2"}, TimeControlSpec{.minutes = 10}},
        {"minutes at least half a minute", {"0", "0", "0", "0", "0"}, TimeControlSpec{.minutes = 0.5}},
        {"negatives become zero", {"-5", "3", "-1", "-2", "-4"}, TimeControlSpec{.minutes = 3}},
        {"beyond the keys' range taken as typed",
         {"500", "900.5", "300", "0", "0"},
         TimeControlSpec{.moves = 500, .minutes = 900.5, .increment_s = 300}},
        {"blanks and a plus sign",
         {" 40 ", "+5", "0", "20", "2"},
         TimeControlSpec{.moves = 40, .minutes = 5, .extra_moves = 20, .extra_minutes = 2}},
        {"whole moves written with a point",
         {"40.0", "5", "0", "0", "1"},
         TimeControlSpec{.moves = 40, .minutes = 5, .extra_minutes = 1}},
        {"fraction of a move", {"40.5", "5", "0", "20", "2"}, std::nullopt},
        {"empty field", {"40", "", "0", "20", "2"}, std::nullopt},
        {"letters", {"forty", "5", "0", "20", "2"}, std::nullopt},
        {"trailing text", {"40", "5 min", "0", "20", "2"}, std::nullopt},
        {"comma decimal", {"40", "5,5", "0", "20", "2"}, std::nullopt},
        {"infinity", {"40", "inf", "0", "20", "2"}, std::nullopt},
        {"not a number", {"40", "5", "nan", "20", "2"}, std::nullopt},
        {"too many moves for a count", {"1e12", "5", "0", "20", "2"}, std::nullopt},
        {"more time than a clock can count", {"40", "1e300", "0", "20", "2"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(custom_time_control_from_fields(c.fields), c.spec);
    }
}

TEST(TimeControl, CustomDialogOpensWithTheCurrentSpec) {
    EXPECT_EQ(custom_clock_field_values(std::nullopt), (std::array<double, 5>{40, 5.0, 0, 20, 2.0}));
    const CustomTimeControl custom{describe_time_control(CUSTOM_PERIODS), CUSTOM_PERIODS};
    EXPECT_EQ(custom_clock_field_values(custom), (std::array<double, 5>{40, 5, 3, 20, 2}));
}

TEST(TimeControl, Milliseconds) {
    EXPECT_EQ(first_period_ms(TimeControlSpec{.minutes = 0.5}), 30000);
    EXPECT_EQ(increment_ms(TimeControlSpec{.increment_s = 2.5}), 2500);
    EXPECT_EQ(per_move_ms(TimeControlSpec{.per_move_s = 15}), 15000);
    EXPECT_EQ(extra_period_ms(TimeControlSpec{.extra_minutes = 60}), 3600000);
}

}  // namespace
}  // namespace kx
