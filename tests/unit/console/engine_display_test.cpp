#include "core/console/engine_display.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx {
namespace {

using Lines = std::vector<std::string>;

// The closed Spanish after 5...Be7, numbered as if it were move 11.
constexpr const char* SPANISH = "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 4 11";
constexpr const char* START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

SearchInfo searching_info() {
    SearchInfo info;
    info.depth = 7;
    info.seldepth = 12;
    info.score = Score::centipawns(347);
    info.time = 2800;
    info.nodes = 911'000;
    info.nps = 326'000;
    info.pv = "e2e4";
    return info;
}

TEST(EngineDisplayFormat, EvaluationTimeAndNodes) {
    using Bound = Score::Bound;
    const struct {
        std::optional<Score> score;
        const char* text;
    } evaluations[] = {
        {std::nullopt, "--"},
        {Score::centipawns(31), "+0.31"},
        {Score::centipawns(0), "+0.00"},
        {Score::centipawns(-120), "-1.20"},
        {Score::centipawns(-5), "-0.05"},
        {Score::centipawns(1234), "+12.34"},
        {Score::centipawns(std::numeric_limits<long long>::min()), "-92233720368547758.08"},
        {Score::mate(3), "MATE +3"},
        {Score::mate(-2), "MATE -2"},
        // A bound reads as the score it bounds.
        {Score::centipawns(-20, Bound::upper), "-0.20"},
        {Score::mate(4, Bound::lower), "MATE +4"},
    };
    for (const auto& c : evaluations) EXPECT_EQ(_format_evaluation(c.score), c.text) << c.text;

    const struct {
        std::optional<long long> ms;
        const char* text;
    } times[] = {
        {std::nullopt, ""}, {400, "0.4s"},  {0, "0.0s"},    {250, "0.2s"},  {9960, "10.0s"},
        {10000, "10s"},     {12000, "12s"}, {12500, "12s"}, {13500, "14s"}, {3'600'000, "3600s"},
    };
    for (const auto& c : times) EXPECT_EQ(_format_search_time(c.ms), c.text) << c.ms.value_or(-1);

    const struct {
        std::optional<long long> nodes;
        const char* text;
    } counts[] = {
        {std::nullopt, ""},  {0, "0"},
        {999, "999"},        {1000, "1k"},
        {2500, "2k"},        {147'000, "147k"},
        {999'999, "1000k"},  {1'000'000, "1.0M"},
        {2'800'000, "2.8M"}, {123'456'789'012, "123456.8M"},
    };
    for (const auto& c : counts) EXPECT_EQ(_format_nodes(c.nodes), c.text) << c.nodes.value_or(-1);
}

TEST(EngineDisplayFormat, MainLineInSan) {
    const struct {
        const char* pv;
        bool numbered;
        const char* fen;
        const char* san;
    } cases[] = {
        {"f1e1 b7b5 a4b3", true, SPANISH, "11.Re1 b5 12.Bb3"},
        {"f1e1 b7b5 a4b3", false, SPANISH, "Re1 b5 Bb3"},
        {"e2e4 e7e5 g1f3", true, START_POSITION, "1.e4 e5 2.Nf3"},
        {"e7e5 g1f3 b8c6", true, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "1...e5 2.Nf3 Nc6"},
        {"e2e4 e7e5 e1e3 g1f3", true, START_POSITION, "1.e4 e5"},  // the third move is illegal
        {"e2e4 e7e5 x9 g1f3", true, START_POSITION, "1.e4 e5"},    // the third does not read
        {"  e2e4\te7e5 ", true, START_POSITION, "1.e4 e5"},        // any white space separates
        {"e7e5 e2e4", true, START_POSITION, "e7e5 e2e4"},          // nothing legal: the line as given
        {"", true, START_POSITION, "--"},
        {"   ", true, START_POSITION, "--"},
        {"e2e4", true, "not a position", "e2e4"},
        {"e2e4", true, "8/8/8/8/8/8/8/8 w - - 0 1", "e2e4"},  // no kings: not played
        {"e1g1", true, "4k3/8/8/8/8/8/8/4K2R w K - 0 30", "30.O-O"},
        {"a7a8q", false, "7k/P7/8/8/8/8/8/K7 w - - 0 1", "a8=Q+"},
        {"d1h5 b8c6 f1c4 g8f6 h5f7", true, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
         "2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pv);
        EXPECT_EQ(_pv_as_san(c.pv, c.numbered, c.fen), c.san);
        EXPECT_EQ(_pv_as_san(c.pv, c.numbered, c.fen), c.san);  // from the cache
    }
}

TEST(EngineDisplayFormat, TheSanCacheStaysCorrectWhenItIsEmptied) {
    for (int i = 0; i < 1200; ++i) {
        const std::string fen = "4k3/8/8/8/8/8/8/4K3 w - - 0 " + std::to_string(i + 1);
        ASSERT_EQ(_pv_as_san("e1d1", true, fen), std::to_string(i + 1) + ".Kd1");
    }
}

TEST(EngineDisplayFormat, TableRowsLineUpUnderTheHeader) {
    SearchInfo row;
    row.depth = 6;
    row.seldepth = 14;
    row.score = Score::centipawns(31);
    row.time = 400;
    row.nodes = 147'000;
    row.pv = "f1e1 b7b5 a4b3";
    const std::string text = _engine_output_row(row, SPANISH);
    EXPECT_EQ(text, "  6/14    +0.31   0.4s   147k  11.Re1 b5 12.Bb3");
    EXPECT_EQ(text.find("11.Re1"), ENGINE_OUTPUT_HEADER.find("MAIN LINE"));
    EXPECT_EQ(ENGINE_OUTPUT_HEADER, "DEP/SEL   SCORE   TIME  NODES  MAIN LINE");
    EXPECT_EQ(MACHINE_DISPLAY_HEADER, "TIME     DISPLAY");

    SearchInfo bare;
    bare.depth = 12;
    EXPECT_EQ(_engine_output_row(bare, START_POSITION), " 12" + std::string(10, ' ') + "--" + std::string(16, ' ') + "--");
}

TEST(EngineDisplayFormat, SinceAndWordWrap) {
    EXPECT_EQ(_since(67), "1:07");
    EXPECT_EQ(_since(59.9), "0:59");
    EXPECT_EQ(_since(-3), "0:00");
    EXPECT_EQ(_since(3725), "62:05");

    const struct {
        const char* text;
        int width;
        Lines lines;
    } wraps[] = {
        {"1.e4 e5 2.Nf3 Nc6 3.Bb5", 10, {"1.e4 e5", "2.Nf3 Nc6", "3.Bb5"}},
        {"ab cd", 5, {"ab cd"}},
        {"a verylongword b", 4, {"a", "verylongword", "b"}},
        {"  tabs\tand\nlines  ", 20, {"tabs and lines"}},
        {"", 10, {}},
        {"   ", 10, {}},
        {"KÖNIG · LÄUFER", 8, {"KÖNIG ·", "LÄUFER"}},  // characters, not bytes
    };
    for (const auto& c : wraps) EXPECT_EQ(_wrap_words(c.text, c.width), c.lines) << c.text;
}

TEST(EngineDisplayHeader, NameRoleStatusAndOpening) {
    const struct {
        const char* name;
        const char* role;
        const char* status;
        const char* opening;
        int width;
        Lines lines;
    } cases[] = {
        {"TREVA96",
         "BLACK READY",
         "White to move",
         "Starting Position",
         24,
         {"TREVA96 · BLACK READY", "WHITE TO MOVE"}},
        {"TREVA96", "BLACK READY", "", "", 21, {"TREVA96 · BLACK READY"}},  // 21 characters, 22 bytes
        {"TREVA96", "PLAYING WHITE", "", "", 24, {"TREVA96 · PLAYS WHITE"}},
        {"WHITE", "VS BLACK", "", "", 20, {"WHITE VS BLACK"}},
        {"TREVA96", "", "", "", 20, {"TREVA96"}},
        {"STOCKFISH 16.1 NNUE", "BLACK READY", "", "", 20, {"STOCKFISH 16.1 NNUE", "BLACK READY"}},
        {"A VERY LONG ENGINE NAME", "ANALYSIS", "", "", 12, {"A VERY LONG ", "ANALYSIS"}},
        {"Q", "STANDBY", "one two three four five six seven", "", 12, {"Q · STANDBY", "ONE TWO", "THREE FOUR"}},
        {"Q", "", "", "C61 Spanish: Bird", 20, {"Q", "C61 Spanish, Bird"}},
        {"Q", "", "", "unclassified", 20, {"Q"}},
        {"Q", "", "", "STARTING POSITION", 20, {"Q"}},
        {"Q", "", "", "B90 Sicilian: Najdorf, English Attack: Anti-English", 14, {"Q", "B90 Sicilian,", "Najdorf,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.role + " / " + c.opening);
        EXPECT_EQ(engine_display_header(c.name, c.role, c.status, c.opening, c.width), c.lines);
    }
}

TEST(EngineDisplayNumbers, NarrowWideAndPaired) {
    const SearchInfo info = searching_info();
    EXPECT_EQ(engine_display_numbers(info, 20, 4), (Lines{"+3.47 7/12 2.8s", "NODES 911k 326k/S"}));
    EXPECT_EQ(engine_display_numbers(info, 20, 1), (Lines{"+3.47 7/12 2.8s"}));
    EXPECT_EQ(engine_display_numbers(info, 20, 0), (Lines{"+3.47 7/12 2.8s"}));
    EXPECT_EQ(engine_display_numbers(info, 24, 5),
              (Lines{"DEPTH  7/12", "SCORE  +3.47", "TIME   2.8s", "NODES  911k", "NPS    326k/S"}));
    EXPECT_EQ(engine_display_numbers(info, 30, 3),
              (Lines{"DEPTH 7/12     SCORE +3.47", "TIME 2.8s      NODES 911k", "NPS 326k/S"}));
    EXPECT_EQ(engine_display_numbers(info, 24, 2), (Lines{"DEPTH 7/12   SCORE +3.47", "TIME 2.8s    NODES 911k"}));

    SearchInfo sparse;
    sparse.depth = 9;
    sparse.nps = 0;
    EXPECT_EQ(engine_display_numbers(sparse, 20, 2), (Lines{"-- 9 --", "NODES --"}));
    EXPECT_EQ(engine_display_numbers(sparse, 24, 4), (Lines{"DEPTH  9", "SCORE  --", "TIME   --", "NODES  --"}));
    SearchInfo selective_only;
    selective_only.seldepth = 3;
    EXPECT_EQ(engine_display_numbers(selective_only, 20, 1), (Lines{"-- 0/3 --"}));
}

TEST(EngineDisplayNumbers, SummaryEndsAtTheFirstTokenThatDoesNotFit) {
    const SearchInfo info = searching_info();
    EXPECT_EQ(engine_display_summary(info, 40), "+3.47 7/12 2.8s 911k 326k/S");
    EXPECT_EQ(engine_display_summary(info, 15), "+3.47 7/12 2.8s");
    EXPECT_EQ(engine_display_summary(info, 14), "+3.47 7/12");
    EXPECT_EQ(engine_display_summary(info, 3), "+3.47");
    SearchInfo bare;
    bare.depth = 4;
    EXPECT_EQ(engine_display_summary(bare, 40), "-- 4 -- --");
}

TEST(EngineDisplayScreen, RotatingPagesKeepAsMuchHeaderAsFits) {
    const Lines header{"H1", "H2", "H3", "H4"};
    const SearchInfo info = searching_info();
    const std::string main_line = "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7";  // three lines at 20
    const auto screen = [&](int height, long long page) {
        return engine_display_screen(header, info, main_line, false, 20, height, true, page);
    };
    // Six rows: three header lines, an empty line, pages of two; numbers and line never share a page.
    EXPECT_EQ(screen(6, 0), (Lines{"H1", "H2", "H3", "", "+3.47 7/12 2.8s", "NODES 911k 326k/S"}));
    EXPECT_EQ(screen(6, 1), (Lines{"H1", "H2", "H3", "", "1.e4 e5 2.Nf3 Nc6", "3.Bb5 a6 4.Ba4 Nf6"}));
    EXPECT_EQ(screen(6, 2), (Lines{"H1", "H2", "H3", "", "5.O-O Be7"}));
    EXPECT_EQ(screen(6, 3), screen(6, 0));
    // Four rows: two header lines and no empty line.
    EXPECT_EQ(screen(4, 0), (Lines{"H1", "H2", "+3.47 7/12 2.8s", "NODES 911k 326k/S"}));
    EXPECT_EQ(screen(4, 2), (Lines{"H1", "H2", "5.O-O Be7"}));
    // Everything fits: the header, an empty line and the readout.
    EXPECT_EQ(engine_display_screen({"H1"}, info, "1.e4", false, 20, 5, true, 7),
              (Lines{"H1", "", "+3.47 7/12 2.8s", "NODES 911k 326k/S", "1.e4"}));
    // Three rows: every page in turn, the header first.
    EXPECT_EQ(screen(3, 0), (Lines{"H1", "H2", "H3"}));
    EXPECT_EQ(screen(3, 1), (Lines{"H4"}));
    EXPECT_EQ(screen(3, 2), (Lines{"+3.47 7/12 2.8s", "NODES 911k 326k/S"}));
    EXPECT_EQ(screen(3, 3), (Lines{"1.e4 e5 2.Nf3 Nc6", "3.Bb5 a6 4.Ba4 Nf6", "5.O-O Be7"}));
    EXPECT_EQ(screen(3, 4), screen(3, 0));
}

TEST(EngineDisplayScreen, IdleBookAndStatic) {
    const Lines header{"TREVA96 · BLACK READY", "WHITE TO MOVE", "C20 Open Game"};
    EXPECT_EQ(engine_display_screen(header, {}, "", true, 24, 6, true, 0),
              (Lines{"TREVA96 · BLACK READY", "WHITE TO MOVE", "C20 Open Game", "", "BOOK MOVE"}));
    EXPECT_EQ(engine_display_screen(header, {}, "", false, 24, 6, true, 0), header);
    EXPECT_EQ(engine_display_screen({"H1", "H2", "H3", "H4", "H5"}, {}, "", false, 24, 4, true, 3),
              (Lines{"H1", "H2", "H3", "H4"}));
    EXPECT_EQ(engine_display_screen(header, {}, "", true, 24, 3, false, 0),
              (Lines{"BOOK MOVE", "WHITE TO MOVE", "TREVA96 · BLACK READY"}));
    // ROTATE off: the summary and the main line, then whose move, the engine and the opening.
    EXPECT_EQ(engine_display_screen(header, searching_info(), "1.e4 e5 2.Nf3 Nc6", false, 24, 5, false, 9),
              (Lines{"+3.47 7/12 2.8s 911k", "1.e4 e5 2.Nf3 Nc6", "WHITE TO MOVE", "TREVA96 · BLACK READY",
                     "C20 Open Game"}));
    EXPECT_EQ(engine_display_screen(header, searching_info(), "1.e4", false, 24, 0, false, 0),
              (Lines{"+3.47 7/12 2.8s 911k"}));
    EXPECT_TRUE(engine_display_screen({}, {}, "", false, 20, 2, true, 0).empty());
}

EngineDisplayData thinking_engine() {
    EngineDisplayData data;
    data.engine_name = "Treva96";
    data.role = "PLAYING WHITE";
    data.status = "White thinking";
    data.opening = "C20 Open Game";
    data.position_fen = START_POSITION;
    SearchInfo row = searching_info();
    row.pv = "g1f3 b8c6";
    data.search_fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2";
    data.rows = {row};
    data.status_info = row;
    data.status_info.nps = 400'000;  // the latest record is newer than the last row in this field
    return data;
}

TEST(EngineDisplayLines, AThinkingEngine) {
    EngineDisplayData data = thinking_engine();
    EXPECT_EQ(engine_display_lines(data, 24, 8, true, 0),
              (Lines{"TREVA96 · PLAYS WHITE", "WHITE THINKING", "C20 Open Game", "", "DEPTH 7/12   SCORE +3.47",
                     "TIME 2.8s    NODES 911k", "NPS 326k/S", "2.Nf3 Nc6"}));
    data.rows.clear();
    data.search_fen.clear();  // the rows' position unknown: the game's position reads the line
    data.status_info.pv = "e2e4";
    EXPECT_EQ(engine_display_lines(data, 24, 8, false, 0).at(1), "1.e4");
    data.status_info = {};
    data.engine_name = "  ";
    EXPECT_EQ(engine_display_lines(data, 24, 8, true, 0),
              (Lines{"ENGINE · PLAYS WHITE", "WHITE THINKING", "C20 Open Game"}));
    data.engine_name = "Glücksritter";
    EXPECT_EQ(engine_display_lines(data, 24, 8, true, 0).at(0), "GLÜCKSRITTER");  // too long for one line
    data.board_header = [](int width) {
        return std::optional<std::string>(std::string(static_cast<std::size_t>(width / 2), '='));
    };
    EXPECT_EQ(engine_display_lines(data, 24, 8, true, 0).back(), "============");
}

TEST(EngineDisplayLines, MatchQuestionAndCoach) {
    EngineDisplayData data = thinking_engine();
    data.match = std::make_pair(std::string("Vantrosk"), std::string());
    data.machine_lcd_rows = {"MATCH ROW"};  // a match is on the board: nothing is pinned
    EXPECT_EQ(engine_display_lines(data, 20, 3, true, 0).at(0), "VANTROSK VS BLACK");

    data.match.reset();
    data.machine_lcd_rows.clear();
    data.coach_notice = {"YOUR MOVE LOST", "1.70 PAWNS"};
    EXPECT_EQ(engine_display_lines(data, 24, 4, true, 0),
              (Lines{"YOUR MOVE LOST", "1.70 PAWNS", "", "TREVA96 · PLAYS WHITE"}));
    data.question = {"TAKE IT BACK?"};
    EXPECT_EQ(engine_display_lines(data, 24, 3, true, 0), (Lines{"TAKE IT BACK?", "", "TREVA96 · PLAYS WHITE"}));
}

TEST(EngineDisplayLines, AnEmulatedMachinePinsItsDisplay) {
    EngineDisplayData data;
    data.engine_name = "Milano";
    data.role = "BLACK READY";
    data.machine_lcd_rows = {"  E2-E4   0:05   ", "  \u25AA LEVEL 3    ", "THIRD ROW"};
    // Never all rows: one is left below, and rotation is on whatever ROTATE says.
    EXPECT_EQ(engine_display_lines(data, 16, 3, false, 0), (Lines{"  E2-E4   0:05", "  \u25AA LEVEL 3", "MILANO"}));
    EXPECT_EQ(engine_display_lines(data, 16, 3, false, 1),
              (Lines{"  E2-E4   0:05", "  \u25AA LEVEL 3", "BLACK READY"}));
    EXPECT_EQ(engine_display_lines(data, 8, 4, true, 0).at(0), "  E2-E4");  // cut to the LCD's columns

    data.machine_lcd_rows = {"    ", ""};  // a blank LCD gives way to the digits
    data.machine_text = "E2E4";
    const struct {
        int columns;
        std::string text;
        const char* pinned;
    } digits[] = {
        {20, "E2E4", "       [E2E4]"},   // spare 14
        {21, "E2E4", "        [E2E4]"},  // spare 15, width odd: one more on the left
        {20, "E2E", "       [E2E]"},     // spare 15, width even
        {4, "E2E4", "[E2E4]"},
    };
    for (const auto& c : digits) {
        data.machine_text = c.text;
        EXPECT_EQ(engine_display_lines(data, c.columns, 4, true, 0).at(0), c.pinned) << c.columns;
    }
    data.machine_text = "  ";
    EXPECT_EQ(engine_display_lines(data, 20, 4, true, 0).at(0), "MILANO · BLACK READY");
}

TEST(EngineTableAndRawLog, DepthRowsOrTheMachinesTexts) {
    EngineDisplayData data = thinking_engine();
    EngineTable table = engine_table(data);
    EXPECT_FALSE(table.machine);
    EXPECT_EQ(table.header, ENGINE_OUTPUT_HEADER);
    EXPECT_EQ(table.indent_column, 31u);
    ASSERT_EQ(table.lines.size(), 1u);
    EXPECT_EQ(table.lines[0], "  7/12    +3.47   2.8s   911k  2.Nf3 Nc6");

    data.rows.clear();  // the latest record stands in when it has a main line
    EXPECT_EQ(engine_table(data).lines.size(), 1u);

    data.status_info = {};
    data.machine_log = {{12.4, "E2E4"}, {75.0, "LEVEL 3 A LONG TEXT"}};
    table = engine_table(data);
    EXPECT_TRUE(table.machine);
    EXPECT_EQ(table.header, MACHINE_DISPLAY_HEADER);
    EXPECT_EQ(table.indent_column, 9u);
    EXPECT_EQ(table.lines, (Lines{"0:12     E2E4", "1:15     LEVEL 3 A LONG TEXT"}));
    data.rows = {searching_info()};  // once the machine yields a depth and a line, the depth table
    EXPECT_FALSE(engine_table(data).machine);

    EXPECT_TRUE(engine_table(EngineDisplayData{}).header.empty());
}

TEST(EngineTableAndRawLog, RawLogInterleavesTheMachinesTextsByTime) {
    EngineDisplayData data;
    data.output = {"info depth 1", "bestmove e2e4"};
    EXPECT_EQ(engine_raw_log(data), data.output);

    data.timed_output = {{1.0, "uciok"}, {5.0, "bestmove e7e5"}};
    data.machine_log = {{3.0, "E7E5"}, {5.0, "LEVEL"}, {-2.0, "EARLY"}};
    EXPECT_EQ(engine_raw_log(data), (Lines{"0:00  display  EARLY", "0:01  uciok", "0:03  display  E7E5",
                                           "0:05  display  LEVEL", "0:05  bestmove e7e5"}));
    data.timed_output.clear();
    data.machine_log.clear();
    for (int i = 0; i < 50; ++i) {
        data.machine_log.push_back({2.0 * i, "D" + std::to_string(i)});
        data.timed_output.push_back({2.0 * i + 1, "L" + std::to_string(i)});
    }
    const Lines log = engine_raw_log(data);
    ASSERT_EQ(log.size(), RAW_OUTPUT_LINES);
    EXPECT_EQ(log.front(), "0:40  display  D20");
    EXPECT_EQ(log.back(), "1:39  L49");
}

}  // namespace
}  // namespace kx
