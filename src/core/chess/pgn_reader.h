#pragma once
// Reading PGN files of many games as a stream of events.
//
// Understood: tag pairs (with \" and \\ escapes), move numbers, SAN moves (read by parse_san and
// checked against the position), comments in braces and after ';', NAGs and marks such as "!?" or
// "+/=", side lines in parentheses (read past, not checked), the four results, escape lines
// beginning with '%', a byte-order mark, CR LF line ends, a game whose result is missing. A game
// that cannot be read (an illegal or unreadable move, a broken tag, an unreadable FEN tag, an
// unclosed comment or side line) is reported with its line and skipped; reading goes on with the
// next game. Any input, however broken, is read to its end without a crash. Functions may be called from any thread; a visitor is
// called on the reading thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/pgn_game.h"

namespace kx::chess {

class PgnVisitor {
public:
    virtual ~PgnVisitor() = default;

    // A game begins on `line` (1 is the first line of the text).
    virtual void begin_game(std::size_t line) { (void)line; }
    virtual void tag(std::string_view name, std::string_view value) {
        (void)name;
        (void)value;
    }
    // After the tags: the position the main line starts from.
    virtual void begin_moves(const Board& start) { (void)start; }
    // A main-line move, read and checked; `before` is the position it is played in.
    virtual void move(const Board& before, Move m) {
        (void)before;
        (void)m;
    }
    // The game's move text ended with `result` ("1-0", "0-1", "1/2-1/2" or "*").
    virtual void end_game(std::string_view result) { (void)result; }
    // The game cannot be read from `line` on. Nothing more comes for it (no end_game); what was
    // reported before stays reported.
    virtual void game_error(std::size_t line, const std::string& message) {
        (void)line;
        (void)message;
    }
    // Asked after each game: false stops the reading there.
    [[nodiscard]] virtual bool wants_more() const { return true; }
};

struct PgnReadSummary {
    std::size_t games = 0;      // games begun, readable or not
    std::size_t bad_games = 0;  // games reported through game_error
};

PgnReadSummary read_pgn(std::string_view text, PgnVisitor& visitor);

// The games of `text` as records, bad ones included with `error` set and their readable moves;
// at most `max_games`.
[[nodiscard]] std::vector<PgnGame> read_pgn_games(std::string_view text, std::size_t max_games = SIZE_MAX);

// The whole file as bytes; throws std::runtime_error("Cannot read {path}: {reason}") on failure.
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

}  // namespace kx::chess
