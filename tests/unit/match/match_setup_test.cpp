// What ENGINE MATCH SETUP makes of its fields, and the match panel's lines.

#include "core/match/match_setup.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/match/match_panel_lines.h"
#include "core/match/match_series.h"

namespace kx {
namespace {

TEST(MatchSetup, FieldsBecomeTheConditionWithinItsBounds) {
    struct Case {
        MatchSetupFields fields;
        std::optional<MatchSettings> settings;  // nothing: refused
        int games = 1;
    };
    const auto depth = [](int d) { return MatchSettings{d, std::nullopt, std::nullopt}; };
    const auto movetime = [](int ms) { return MatchSettings{std::nullopt, ms, std::nullopt}; };
    const auto clock = [](int moves, double minutes, int extra_moves, double extra_minutes) {
        TimeControlSpec spec;
        spec.moves = moves;
        spec.minutes = minutes;
        spec.extra_moves = extra_moves;
        spec.extra_minutes = extra_minutes;
        return MatchSettings{std::nullopt, std::nullopt, spec};
    };
    using enum MatchMode;
    const std::vector<Case> cases{
        {{fixed_depth, "6", "1.0", "40", "5", "20", "2", "1"}, depth(6)},
        {{fixed_depth, "0", "", "", "", "", "", "4"}, depth(1), 4},
        {{fixed_depth, "6.5", "", "", "", "", "", "1"}, std::nullopt},
        {{fixed_depth, "6", "", "", "", "", "", "5000"}, depth(6), MAX_MATCH_GAMES},
        {{fixed_depth, "6", "", "", "", "", "", "0"}, depth(6), 1},
        {{fixed_depth, "6", "", "", "", "", "", "many"}, std::nullopt},
        {{time_per_move, "x", " 0.2 ", "", "", "", "", "4"}, movetime(200), 4},
        {{time_per_move, "", "0.01", "", "", "", "", "1"}, movetime(MIN_MOVETIME_MS)},
        {{time_per_move, "", "", "", "", "", "", "1"}, std::nullopt},
        {{game_clock, "", "", "40", "5.0", "20", "2.0", "2"}, clock(40, 5.0, 20, 2.0), 2},
        {{game_clock, "", "", "-3", "0", "0", "-1", "1"}, clock(0, MIN_CLOCK_MINUTES, 0, 0.0)},
        {{game_clock, "", "", "40", "five", "20", "2", "1"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto setup = match_setup_from(c.fields);
        ASSERT_EQ(setup.has_value(), c.settings.has_value()) << c.fields.depth << c.fields.seconds_per_move;
        if (!setup) continue;
        EXPECT_EQ(setup->settings.depth, c.settings->depth);
        EXPECT_EQ(setup->settings.movetime_ms, c.settings->movetime_ms);
        EXPECT_EQ(setup->settings.clock, c.settings->clock);
        EXPECT_EQ(setup->games, c.games);
    }
}

TEST(MatchPanelLines, MovePauseAndClockLines) {
    EXPECT_EQ(match_move_line(chess::WHITE, "e4", 1), "WHITE PLAYED e4\n1. BLACK THINKING");
    EXPECT_EQ(match_move_line(chess::BLACK, "Nf6", 2), "BLACK PLAYED Nf6\n2. WHITE THINKING");
    const std::string line = match_move_line(chess::BLACK, "Nf6", 2);
    EXPECT_EQ(match_move_line_paused(line, true), "BLACK PLAYED Nf6\n2. WHITE TO MOVE");
    EXPECT_EQ(match_move_line_paused(match_move_line_paused(line, true), false), line);
    EXPECT_EQ(match_move_line_paused("", true), "");

    EXPECT_EQ(match_clock_line({299'500, 300'000, 39, 40}), "W 04:59 (39)  B 05:00 (40)");
    EXPECT_EQ(match_clock_line({3'725'000, 0, std::nullopt, std::nullopt}), "W 1:02:05  B 00:00");
}

TEST(MatchPanelLines, TheSeriesLineAddsTheEloOnceAGameIsPlayed) {
    const EngineSpec first{"/engines/TREVA96", std::nullopt, Json::object(), false};
    const EngineSpec second{"/engines/Quellon", std::nullopt, Json::object(), false};
    MatchSeries series(first, second, MatchSettings{6, std::nullopt, std::nullopt}, 4, "/nonexistent/matches");
    EXPECT_EQ(match_series_line(series), "GAME 1 OF 4\nTREVA96 0 - 0 QUELLON");
    series.count(1, "1-0");
    series.count(2, "1/2-1/2");
    EXPECT_EQ(match_series_line(series), "GAME 3 OF 4\nTREVA96 1.5 - 0.5 QUELLON  +1 =1 -0\nELO +191 +- 129");
}

}  // namespace
}  // namespace kx
