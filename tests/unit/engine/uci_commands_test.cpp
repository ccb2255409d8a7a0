#include "core/engine/uci_commands.h"

#include <gtest/gtest.h>

#include "support/start_position.h"

namespace kx {
namespace {

using testing::START;
const std::string AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2";
const std::string OTHER_START = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
const std::string AFTER_E4 = "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1";

TEST(PositionCommand, FromTheGameWhenItLeadsToThePosition) {
    using Moves = std::vector<std::string>;
    struct Case {
        std::string fen;
        std::optional<GameHistory> history;
        std::string expected;
    };
    const Case cases[] = {
        {START, GameHistory{START, {}}, "position startpos"},
        {AFTER_E4_E5, GameHistory{START, {"e2e4", "e7e5"}}, "position startpos moves e2e4 e7e5"},
        // The engine is to see the repetition.
        {START, GameHistory{START, {"g1f3", "g8f6", "f3g1", "f6g8"}}, "position startpos moves g1f3 g8f6 f3g1 f6g8"},
        // Counters and the en-passant square do not matter.
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 7 9", GameHistory{START, {"e2e4", "e7e5"}},
         "position startpos moves e2e4 e7e5"},
        {AFTER_E4, GameHistory{OTHER_START, Moves{"e2e4"}}, "position fen " + OTHER_START + " moves e2e4"},
        // Only the exact text of the standard start is "startpos".
        {AFTER_E4_E5, GameHistory{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2", {"e2e4", "e7e5"}},
         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2 moves e2e4 e7e5"},
        // An edited position no longer follows from the game.
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKB1R w KQkq - 0 2", GameHistory{START, {"e2e4", "e7e5"}},
         "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKB1R w KQkq - 0 2"},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w Kkq - 0 2", GameHistory{START, {"e2e4", "e7e5"}},
         "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w Kkq - 0 2"},
        {AFTER_E4_E5, GameHistory{START, {"e2e4"}}, "position fen " + AFTER_E4_E5},
        {AFTER_E4_E5, GameHistory{START, {"e2e4", "e7e6", "e6e5"}}, "position fen " + AFTER_E4_E5},
        {AFTER_E4_E5, GameHistory{START, {"e2e4", "zz99"}}, "position fen " + AFTER_E4_E5},
        {AFTER_E4_E5, GameHistory{"not a position", {"e2e4", "e7e5"}}, "position fen " + AFTER_E4_E5},
        {AFTER_E4_E5, std::nullopt, "position fen " + AFTER_E4_E5},
    };
    for (const Case& c : cases) EXPECT_EQ(position_command(c.fen, c.history), c.expected);
}

TEST(GoCommand, ForEachKindOfSearch) {
    struct Case {
        SearchLimits limits;
        std::string expected;
    };
    const Case cases[] = {
        {{.movetime_ms = 1500}, "go movetime 1500"},
        {{.depth = 6}, "go depth 6"},
        {{.movetime_ms = 100, .depth = 6, .own_pace = true}, "go infinite"},
        {{.clock = SearchClock{60000, 59000.9, 0, 0, std::nullopt}}, "go wtime 60000 btime 59000"},
        {{.clock = SearchClock{60000.5, 59000, 2000, 0, 40}}, "go wtime 60000 btime 59000 winc 2000 movestogo 40"},
        {{.clock = SearchClock{1000, 2000, 100, 200.7, 0}}, "go wtime 1000 btime 2000 winc 100 binc 200"},
        {{.depth = 3, .clock = SearchClock{1, 1, {}, {}, {}}}, "go depth 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(go_command(c.limits), c.expected);
}

TEST(SearchTimeout, ForEachKindOfSearch) {
    const std::string white = START;
    const std::string black = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    struct Case {
        SearchLimits limits;
        std::string fen;
        double expected;
    };
    const Case cases[] = {
        {{.depth = 1}, white, 30},
        {{.depth = 6}, white, 90},
        {{.depth = 30}, white, 300},
        {{.movetime_ms = 1000}, white, 10},
        {{.movetime_ms = 8000}, white, 13},
        {{.own_pace = true}, white, OWN_PACE_TIMEOUT_S},
        {{.clock = SearchClock{5000, 20000, {}, {}, {}}}, white, 6},
        {{.clock = SearchClock{5000, 20000, {}, {}, {}}}, black, 21},
        {{.clock = SearchClock{5000, 20000, {}, {}, {}}}, "8/8/8/8/8/8/8/8", 6},
        {{.clock = SearchClock{-3000, 0, {}, {}, {}}}, white, 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(search_timeout_s(c.limits, c.fen), c.expected) << go_command(c.limits);
}

}  // namespace
}  // namespace kx
