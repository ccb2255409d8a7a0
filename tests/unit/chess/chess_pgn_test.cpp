/*
 * Tests PGN in both directions, and the search for a position in FEN or EPD text. The reader is
 * fed whole files as strings, through read_pgn_games, which collects games, or read_pgn, which
 * reports events to a visitor. A fault must stay within its own game: it is reported with a line
 * number and the next game is still read in full. The writer tests compare exact text or read it
 * back. Games hold a start board and a list of moves, so the helpers replay the moves on a copy of
 * that board to spell or check them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/chess/epd.h"
#include "core/chess/fen.h"
#include "core/chess/pgn_reader.h"
#include "core/chess/pgn_writer.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

namespace kx::chess {
namespace {

// Each move is spelled in the position it is played from, so the order matters; make_san_move also
// advances the local copy, which is why no separate make_move is needed. The game itself stays as
// it was.
std::vector<std::string> sans_of(const PgnGame& game) {
    std::vector<std::string> sans;
    Board board = game.start;
    for (const Move m : game.moves) sans.push_back(make_san_move(board, m));
    return sans;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

TEST(PgnReader, ReadsEverythingAGameFileHolds) {
    // The first game packs the awkward parts together: a byte order mark, escaped quotes, two tags
    // on one line, a nested side line running over a line end, and annotation marks standing
    // alone. The parentheses inside the brace comment open no side line, and the 3. h3 behind the
    // semicolon is no move, so 3. Bb5 can follow.
    const std::string text =
        "\xEF\xBB\xBF[Event \"Club \\\"Open\\\" \\\\ 2024\"]\r\n"
        "[Site \"Here\"]\r\n"
        "[White \"A\"] [Black \"B\"]\r\n"
        "[Result \"1-0\"]\r\n"
        "\r\n"
        "% an escape line: 1. h4 is not a move\r\n"
        "{A comment (with parentheses) before the moves} 1. e4 $1 e5!? 2.Nf3 (2. f4 exf4 {in a side line}\r\n"
        "(2... d5)) 2...Nc6 ; the rest of this line is a comment 3. h3\r\n"
        "3. Bb5 a6 ! 4. 0-0 +/= 1-0\r\n"
        "\r\n"
        "[Event \"Second\"]\n"
        "\n"
        "1. d4 d5 *\n";
    const std::vector<PgnGame> games = read_pgn_games(text);
    ASSERT_EQ(games.size(), 2u);
    const PgnGame& first = games[0];
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.line, 1u);
    EXPECT_EQ(first.tag("Event"), "Club \"Open\" \\ 2024");
    EXPECT_EQ(first.tag("Black"), "B");
    EXPECT_EQ(first.tags.size(), 5u);
    // The moves are spelled anew from the parsed game, so 0-0 in the text comes back as O-O and
    // e5!? as e5.
    EXPECT_EQ(joined(sans_of(first)), "e4 e5 Nf3 Nc6 Bb5 a6 O-O");
    EXPECT_EQ(first.result, "1-0");
    // Counts physical lines from 1, with a carriage return and line feed as one line end;
    // comments, the escape line and blank lines count too.
    EXPECT_EQ(games[1].line, 11u);
    EXPECT_EQ(joined(sans_of(games[1])), "d4 d5");
    EXPECT_EQ(games[1].result, "*");
}

TEST(PgnReader, StartsFromTheFenTag) {
    const auto games =
        read_pgn_games("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n40... Kd7 41. e4 1/2-1/2\n");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].error, "");
    EXPECT_EQ(write_fen(games[0].start), "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40");
    EXPECT_EQ(joined(sans_of(games[0])), "Kd7 e4");
}

struct BadGame {
    const char* name;
    const char* text;
    const char* error;            // of the bad game
    // Moves ahead of the fault are kept. In the first case e4 and e5 count, but Nc6 after the
    // illegal Ke3 does not.
    std::size_t moves_read;       // readable moves of the bad game
    const char* next_game_moves;  // the game after it, read in full
};

TEST(PgnReader, ABadGameIsReportedWithItsLineAndSkipped) {
    const BadGame cases[] = {
        {"illegal move", "[Event \"x\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n\n[Event \"y\"]\n\n1. c4 *\n",
         "line 3: Illegal move 'Ke3' at move 2.", 2, "c4"},
        {"unreadable move", "1. e4 e5\n2. Nf3 Nc6\n3. Xx9 *\n[Event \"y\"]\n1. c4 c5 *\n",
         "line 3: Unreadable move 'Xx9' at move 3.", 4, "c4 c5"},
        {"ambiguous move", "[FEN \"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1\"]\n\n1. Rd1 *\n[Event \"y\"]\n\n1. d4 *\n",
         "line 3: Ambiguous move 'Rd1' at move 1.", 0, "d4"},
        {"broken tag", "[Event \"x\"]\n[Site \"unclosed]\n[Date \"?\"]\n\n1. e4 *\n\n[Event \"y\"]\n\n1. e4 e5 *\n",
         "line 2: Tag Site has no closing quote", 0, "e4 e5"},
        {"bad FEN", "[FEN \"8/8/8 w - - 0 1\"]\n\n1. e4 *\n\n[Event \"y\"]\n1. f4 *\n",
         "line 3: FEN tag: FEN piece placement has 3 ranks, not 8", 0, "f4"},
        {"FEN without kings", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*\n\n[Event \"y\"]\n1. f4 *\n",
         "line 3: FEN tag: White has no king", 0, "f4"},
        {"FEN with more moves than any game", "[FEN \"QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1\"]\n\n1. Qb8 *\n\n[Event \"y\"]\n1. f4 *\n",
         "line 3: FEN tag: White has more material than a game can reach", 0, "f4"},
        {"variant", "[Variant \"Atomic\"]\n[Event \"x\"]\n\n1. e4 *\n\n[Event \"y\"]\n1. g4 *\n",
         "line 1: Variant 'Atomic' is not supported", 0, "g4"},
        {"side line not closed", "1. e4 (1. d4 d5 e5 2. Nf3 *\n\n[Event \"y\"]\n1. b4 *\n",
         "line 1: Side line not closed with ')'", 1, "b4"},
        {"stray bracket", "1. e4 ) e5 *\n[Event \"y\"]\n1. b3 *\n", "line 1: Unexpected ')'", 1, "b3"},
        {"null move", "1. e4 -- 2. d4 *\n[Event \"y\"]\n1. a3 *\n", "line 1: Null move '--' is not supported", 1, "a3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto games = read_pgn_games(c.text);
        // The bad game keeps its place in the result, with its error set, so positions in the list
        // still match the order in the file.
        ASSERT_EQ(games.size(), 2u);
        EXPECT_EQ(games[0].error, c.error);
        EXPECT_EQ(games[0].moves.size(), c.moves_read);
        EXPECT_EQ(games[1].error, "");
        EXPECT_EQ(joined(sans_of(games[1])), c.next_game_moves);
    }
}

TEST(PgnReader, GamesWithoutResultOrTagsAndEmptyTexts) {
    EXPECT_TRUE(read_pgn_games("").empty());
    // A byte order mark, blank lines and escape lines do not make a game by themselves.
    EXPECT_TRUE(read_pgn_games("\xEF\xBB\xBF \r\n\n% only an escape line\n").empty());
    auto games = read_pgn_games("1. e4 e5 2. Nf3");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].result, "*");
    EXPECT_EQ(games[0].moves.size(), 3u);
    // A tag after moves starts a new game even though the first one has no result. Tags and a
    // result without moves are a game as well, as the next text shows.
    games = read_pgn_games("[Event \"a\"]\n1. e4\n[Event \"b\"]\n1. d4 0-1");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].moves.size(), 1u);
    EXPECT_EQ(games[1].result, "0-1");
    games = read_pgn_games("[Event \"a\"]\n\n*\n");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].moves.empty());
    // The second argument caps the number of games returned: the text holds three, two come back.
    EXPECT_EQ(read_pgn_games("1. e4 * 1. d4 * 1. c4 *", 2).size(), 2u);
}

TEST(PgnReader, VisitorSeesEachMoveWithThePositionBeforeIt) {
    struct Recorder : PgnVisitor {
        std::vector<std::string> events;
        void begin_game(std::size_t line) override { events.push_back("begin " + std::to_string(line)); }
        void tag(std::string_view n, std::string_view v) override {
            events.push_back(std::string(n) + "=" + std::string(v));
        }
        // SAN can only be written from the position before the move, which is why the visitor is
        // handed that board along with the move.
        void move(const Board& before, Move m) override { events.push_back(to_san(before, m)); }
        void end_game(std::string_view result) override { events.push_back("end " + std::string(result)); }
        void game_error(std::size_t line, const std::string& message) override {
            events.push_back("error " + std::to_string(line) + " " + message);
        }
    } recorder;
    const PgnReadSummary summary = read_pgn("[A \"1\"]\n1. f3 e5 2. g4 Qh4# 0-1\n\n1. e5 *\n", recorder);
    // The count of games includes the bad ones. In the events below, a game that fails ends with
    // its error and gets no end event.
    EXPECT_EQ(summary.games, 2u);
    EXPECT_EQ(summary.bad_games, 1u);
    EXPECT_EQ(joined(recorder.events),
              "begin 1 A=1 f3 e5 g4 Qh4# end 0-1 begin 4 error 4 Illegal move 'e5' at move 1.");
}

PgnGame game_with(std::initializer_list<const char*> uci, const Board& start = Board()) {
    PgnGame game;
    game.start = start;
    Board board = start;
    for (const char* text : uci) {
        const auto m = parse_uci_move(board, text);
        // Fatal assertions need a function returning void, so this one reports the failure and
        // leaves the loop itself before the empty optional is dereferenced.
        EXPECT_TRUE(m) << text;
        if (!m) break;
        game.moves.push_back(*m);
        board.make_move(*m);
    }
    return game;
}

// Tags come out in roster order whatever order they were set in, missing ones with placeholder
// values, and the others follow. A line break in a value becomes a space, quotes and backslashes
// are escaped, and characters not allowed in a name are dropped, so "Bad name]" turns into
// Badname.
TEST(PgnWriter, RosterFirstThenOtherTagsThenMoves) {
    PgnGame game = game_with({"e2e4", "e7e5", "g1f3"});
    game.set_tag("Annotator", "Me");
    game.set_tag("White", "Line\nbreak \"quoted\" back\\slash");
    game.set_tag("Result", "1/2-1/2");
    game.set_tag("Bad name]", "dropped name characters");
    EXPECT_EQ(write_pgn(game),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
              "[White \"Line break \\\"quoted\\\" back\\\\slash\"]\n[Black \"?\"]\n[Result \"1/2-1/2\"]\n"
              "[Annotator \"Me\"]\n[Badname \"dropped name characters\"]\n\n1. e4 e5 2. Nf3 1/2-1/2");
    EXPECT_EQ(write_pgn(PgnGame{}),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n[Black \"?\"]\n"
              "[Result \"*\"]\n\n*");
}

TEST(PgnWriter, AResultThatIsNoResultBecomesAnAsterisk) {
    PgnGame game = game_with({"e2e4"});
    game.set_tag("Result", "White won");
    const std::string text = write_pgn(game);
    EXPECT_NE(text.find("[Result \"*\"]"), std::string::npos);
    // The expected tail is 7 characters long, so this also shows that the text ends with the
    // result and no line break.
    EXPECT_EQ(text.substr(text.size() - 7), "1. e4 *");
}

TEST(PgnWriter, SetUpPositionsAndBlackToMove) {
    const Board start = *read_fen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 40").value;
    // Black moves first at move 40, so the number is written with three dots before Kd7, and
    // White's reply starts move 41.
    const std::string text = write_pgn(game_with({"e8d7", "e2e4"}, start));
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n40... Kd7 41. e4 *"),
              std::string::npos)
        << text;
    EXPECT_EQ(write_pgn(game_with({"e2e4"})).find("SetUp"), std::string::npos);
    // The position tags always tell the game's real start, whatever the tags held.
    PgnGame stale = game_with({"e2e4"});
    // The game starts from the normal starting position, so the writer has to leave out this tag,
    // not copy it.
    stale.set_tag("FEN", "8/8/8/8/8/8/8/8 w - - 0 1");
    stale.set_tag("SetUp", "1");
    EXPECT_EQ(write_pgn(stale).find("FEN"), std::string::npos);
}

TEST(PgnWriter, LongGamesWrapUnder80ColumnsAndReadBackExactly) {
    PgnGame game;
    Board board;
    // A long shuffle with captures, checks and castling in it.
    for (const char* uci : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f8c5", "d2d3", "e8g8"}) {
        const Move m = *parse_uci_move(board, uci);
        game.moves.push_back(m);
        board.make_move(m);
    }
    // The four rook moves return to the same position, so the round can be repeated. With the 10
    // opening moves this makes 10 + 40 * 4 = 170 plies, and both writer and reader must carry on
    // through the many repetitions.
    for (int i = 0; i < 40; ++i) {
        for (const char* uci : {"f1e1", "f8e8", "e1f1", "e8f8"}) {
            const Move m = *parse_uci_move(board, uci);
            game.moves.push_back(m);
            board.make_move(m);
        }
    }
    game.set_tag("Event", std::string(100, 'E'));
    const std::string text = write_pgn(game);
    // Only the text after the first blank line is measured: tags are not wrapped, and the Event
    // value alone is 100 characters long.
    std::istringstream lines(text.substr(text.find("\n\n") + 2));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 80u) << line;
        ++count;
    }
    // Makes sure the loop above really had wrapped lines to measure.
    EXPECT_GT(count, 5);
    const auto back = read_pgn_games(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].error, "");
    EXPECT_EQ(back[0].moves, game.moves);
    EXPECT_EQ(back[0].tag("Event"), std::string(100, 'E'));
}

TEST(PgnWriter, IllegalMoveIsAnError) {
    PgnGame game = game_with({"e2e4"});
    // Put straight into the list, past the checks of game_with: after e2e4 the square e2 is empty,
    // so the writer meets a move it cannot play.
    game.moves.push_back(Move::normal(E2, E4));
    try {
        (void)write_pgn(game);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Illegal move in game history: e2e4");
    }
}

struct PositionText {
    const char* text;
    const char* fen;  // nullptr: an error
    const char* error;
};

TEST(PositionText, FirstPositionOfFenAndEpdTexts) {
    // A bare piece placement gets default values for the other fields. EPD operations may supply
    // the counters, so hmvc 12 and fmvn 30 end up as 12 30 in the FEN, and the semicolon inside
    // quotes ends no operation. Unreadable lines are passed over if a position follows; if none
    // does, the message carries the reason as well.
    const PositionText cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
         nullptr},
        {"# comment\n; another\n[Event \"x\"]\n% escape\n\n  4k3/8/8/8/8/8/8/4K3 b - - 3 9  \n8/8/8/8/8/8/8/8 w - - 0 "
         "1",
         "4k3/8/8/8/8/8/8/4K3 b - - 3 9", nullptr},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - bm O-O; id \"castles\";", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - - hmvc 12; fmvn 30; c0 \"a; b\";", "4k3/8/8/8/8/8/8/4K3 w - - 12 30", nullptr},
        {"\xEF\xBB\xBF\r\n4k3/8/8/8/8/8/8/4K3 w - -\r\n", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr},
        {"hello world\n4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr},
        {"", nullptr, "No FEN or EPD position found"},
        {"# only comments\n\n", nullptr, "No FEN or EPD position found"},
        {"hello world", nullptr, "No FEN or EPD position found: FEN piece placement has an unknown letter 'h'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<Board> b = parse_position_text(c.text);
        if (c.fen) {
            ASSERT_TRUE(b) << b.error;
            EXPECT_EQ(write_fen(*b.value), c.fen);
        } else {
            EXPECT_FALSE(b);
            EXPECT_EQ(b.error, c.error);
        }
    }
}

}  // namespace
}  // namespace kx::chess
