#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "core/game/human_think.h"

namespace kx {
namespace {

// Hands out the given numbers in order.
RandomSource scripted(std::vector<double> numbers) {
    return [numbers = std::move(numbers), next = std::size_t{0}]() mutable { return numbers.at(next++); };
}

const ThinkPosition MIDDLEGAME{.legal_moves = 30, .captures = 3, .fullmove_number = 20, .pieces = 24};

ThinkPosition with(ThinkPosition position, void (*change)(ThinkPosition&)) {
    change(position);
    return position;
}

TEST(HumanThink, FactorFirstMatchWins) {
    struct Case {
        const char* name;
        ThinkPosition position;
        double factor;
    };
    const Case cases[] = {
        {"ordinary middlegame", MIDDLEGAME, 1.0},
        {"one legal move", with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 1, p.in_check = true; }), 0.15},
        {"check with three replies", with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 3, p.in_check = true; }),
         0.45},
        {"check with four replies", with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 4, p.in_check = true; }),
         1.0},
        {"three replies without check", with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 3; }), 1.0},
        {"recapture in the opening",
         with(MIDDLEGAME, [](ThinkPosition& p) { p.recapture = true, p.fullmove_number = 4; }), 0.35},
        {"recapture before the endgame", with(MIDDLEGAME, [](ThinkPosition& p) { p.recapture = true, p.pieces = 6; }),
         0.35},
        {"book move", with(MIDDLEGAME, [](ThinkPosition& p) { p.book = true; }), 0.35},
        {"move eight is still the opening", with(MIDDLEGAME, [](ThinkPosition& p) { p.fullmove_number = 8; }), 0.35},
        {"move nine is not", with(MIDDLEGAME, [](ThinkPosition& p) { p.fullmove_number = 9; }), 1.0},
        {"twelve pieces", with(MIDDLEGAME, [](ThinkPosition& p) { p.pieces = 12; }), 0.8},
        {"thirteen pieces", with(MIDDLEGAME, [](ThinkPosition& p) { p.pieces = 13; }), 1.0},
        {"complex", with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 35, p.captures = 6; }), 1.4},
        {"many moves few captures", with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 40, p.captures = 5; }),
         1.0},
        {"complex endgame is an endgame",
         with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 40, p.captures = 8, p.pieces = 10; }), 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(think_factor(c.position), c.factor);
    }
}

TEST(HumanThink, ReadFromThePosition) {
    struct Case {
        const char* name;
        const char* fen;
        const char* moves;  // played from the FEN; the last is the user's move
        const char* engine_move;
        bool book;
        ThinkPosition position;
    };
    const Case cases[] = {
        {"first reply",
         chess::START_FEN.data(),
         "e2e4",
         "e7e5",
         true,
         {.legal_moves = 20, .captures = 0, .book = true, .fullmove_number = 1, .pieces = 32}},
        {"recapture",
         chess::START_FEN.data(),
         "e2e4 d7d5 e4d5",
         "d8d5",
         false,
         {.legal_moves = 28, .captures = 1, .recapture = true, .fullmove_number = 2, .pieces = 31}},
        {"capture elsewhere",
         chess::START_FEN.data(),
         "e2e4 d7d5 e4d5 d8d5 b1c3",
         "d5a2",
         false,
         {.legal_moves = 47, .captures = 3, .fullmove_number = 3, .pieces = 30}},
        {"check with six replies",
         chess::START_FEN.data(),
         "e2e4 d7d5 e4d5 g8f6 f1b5",
         "c7c6",
         false,
         {.legal_moves = 6, .captures = 0, .in_check = true, .fullmove_number = 3, .pieces = 31}},
        {"a text that is no move",
         chess::START_FEN.data(),
         "e2e4 d7d5 e4d5",
         "resign",
         false,
         {.legal_moves = 28, .captures = 1, .fullmove_number = 2, .pieces = 31}},
        {"check with two replies, no last move",
         "k7/8/8/8/8/8/8/R6K b - - 0 50",
         "",
         "a8b8",
         false,
         {.legal_moves = 2, .captures = 0, .in_check = true, .fullmove_number = 50, .pieces = 3}},
        {"many captures",
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "",
         "e2a6",
         false,
         {.legal_moves = 48, .captures = 8, .fullmove_number = 1, .pieces = 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chess::Board board = *chess::read_fen(c.fen).value;
        std::optional<chess::Move> last;
        std::istringstream played{c.moves};
        for (std::string text; played >> text;) {
            last = chess::parse_uci_move(board, text);
            ASSERT_TRUE(last) << text;
            board.make_move(*last);
        }
        const ThinkPosition got = think_position(board, c.engine_move, last, c.book);
        EXPECT_EQ(got.legal_moves, c.position.legal_moves);
        EXPECT_EQ(got.captures, c.position.captures);
        EXPECT_EQ(got.in_check, c.position.in_check);
        EXPECT_EQ(got.recapture, c.position.recapture);
        EXPECT_EQ(got.book, c.position.book);
        EXPECT_EQ(got.fullmove_number, c.position.fullmove_number);
        EXPECT_EQ(got.pieces, c.position.pieces);
    }
}

TEST(HumanThink, EnPassantCountsAsACapture) {
    const chess::Board board = *chess::read_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30").value;
    const ThinkPosition position = think_position(board, "e5d6", chess::Move::normal(chess::D7, chess::D5), false);
    EXPECT_EQ(position.captures, 1);
    EXPECT_FALSE(position.recapture);  // it takes on d6; the pawn had arrived on d5
}

TEST(HumanThink, Milliseconds) {
    const ThinkWindow other = think_window(false, {});
    EngineControl grandmaster;
    grandmaster.level = "Grandmaster";
    const ThinkWindow quellon = think_window(true, grandmaster);
    const ThinkPosition forced = with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 1; });
    const ThinkPosition complex = with(MIDDLEGAME, [](ThinkPosition& p) { p.legal_moves = 40, p.captures = 9; });
    struct Case {
        const char* name;
        ThinkPosition position;
        ThinkWindow window;
        std::optional<std::int64_t> budget;
        std::vector<double> draws;
        std::int64_t ms;
    };
    const Case cases[] = {
        {"lowest base", MIDDLEGAME, other, std::nullopt, {0.0, 0.5}, 2500},
        {"middle of the window", MIDDLEGAME, other, std::nullopt, {0.5, 0.5}, 4250},
        {"long think after the base", MIDDLEGAME, other, std::nullopt, {0.5, 0.01}, 9350},
        {"no long think at the chance", MIDDLEGAME, other, std::nullopt, {0.5, 0.08}, 4250},
        {"forced, but never below the floor", forced, other, std::nullopt, {0.0, 0.5}, 400},
        {"forced from the top of the window", forced, other, std::nullopt, {1.0, 0.5}, 900},
        {"never above the ceiling", complex, other, std::nullopt, {1.0, 0.0}, 15000},
        {"time per move of one second", MIDDLEGAME, other, 1000, {0.5, 0.5}, 600},
        {"the cap may go under the floor", MIDDLEGAME, other, 500, {0.5, 0.5}, 300},
        {"a large budget leaves it", MIDDLEGAME, other, 60000, {0.5, 0.5}, 4250},
        {"grandmaster lowest", MIDDLEGAME, quellon, std::nullopt, {0.0, 0.5}, 5000},
        {"grandmaster highest", MIDDLEGAME, quellon, std::nullopt, {1.0, 0.5}, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(human_think_time_ms(c.position, c.window, c.budget, scripted(c.draws)), c.ms);
    }
}

TEST(HumanThink, WindowsOfTheLevels) {
    EngineControl control;
    for (const QuellonLevel& level : LEVELS) {
        control.level = std::string(level.name);
        const ThinkWindow window = think_window(true, control);
        EXPECT_DOUBLE_EQ(window.min_s * 1000, level.think_min_ms);
        EXPECT_DOUBLE_EQ(window.max_s * 1000, level.think_max_ms);
    }
    control.level = "Unknown";
    EXPECT_DOUBLE_EQ(think_window(true, control).min_s, 3.5);
}

TEST(HumanThink, ProcessRandomSourceIsUniformInUnitInterval) {
    const RandomSource random = process_random_source();
    double low = 1, high = 0, sum = 0;
    constexpr int DRAWS = 4000;
    for (int i = 0; i < DRAWS; ++i) {
        const double x = random();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        low = std::min(low, x);
        high = std::max(high, x);
        sum += x;
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
    EXPECT_NEAR(sum / DRAWS, 0.5, 0.03);
}

}  // namespace
}  // namespace kx
