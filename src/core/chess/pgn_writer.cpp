/*
 * Builds the PGN text of a game in one string: tags, an empty line, then the move text. The result
 * is settled once and used both for the Result tag and as the last word, so the two agree. The
 * moves are replayed on a copy of the start position, because move numbers and SAN depend on the
 * position before each move.
 */
#include "core/chess/pgn_writer.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

namespace kx::chess {

namespace {

struct RosterTag {
    std::string_view name;
    std::string_view placeholder;
};
constexpr std::array<RosterTag, 7> SEVEN_TAG_ROSTER = {{
    {"Event", "?"},
    {"Site", "?"},
    {"Date", "????.??.??"},
    {"Round", "?"},
    {"White", "?"},
    {"Black", "?"},
    {"Result", "*"},
}};
constexpr std::size_t MAX_LINE = 79;

bool in_roster(std::string_view name) {
    for (const RosterTag& t : SEVEN_TAG_ROSTER)
        if (t.name == name) return true;
    return false;
}

// Names keep only the characters PGN allows in them; a name left empty drops the tag.
void write_tag(std::string& out, std::string_view name, std::string_view value) {
    std::string clean;
    // The cast is needed because isalnum is undefined for negative values, which a signed char
    // holds for bytes above 127.
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') clean += c;
    if (clean.empty()) return;
    out += '[';
    out += clean;
    out += " \"";
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        // Each control character becomes one space, so a line break in a value cannot split the
        // tag line.
        out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
    out += "\"]\n";
}

// Adds words to the move text, breaking lines before they reach MAX_LINE columns.
class MoveTextLines {
public:
    explicit MoveTextLines(std::string& out) : out_(out) {}
    void add(std::string_view word) {
        // The 1 counts the joining space. At column 75 a word of 3 gives 79 and stays; a word of 4
        // starts a new line. An overlong word is written whole on its own line.
        if (column_ > 0 && column_ + 1 + word.size() > MAX_LINE) {
            out_ += '\n';
            column_ = 0;
        } else if (column_ > 0) {
            out_ += ' ';
            ++column_;
        }
        out_ += word;
        column_ += word.size();
    }

private:
    std::string& out_;
    std::size_t column_ = 0;
};

}  // namespace

std::string write_pgn(const PgnGame& game) {
    std::string out;
    out.reserve(256 + game.moves.size() * 7);
    std::string result = game.tag("Result").value_or("*");
    if (result != "1-0" && result != "0-1" && result != "1/2-1/2") result = "*";  // the move text must end in one
    for (const RosterTag& t : SEVEN_TAG_ROSTER) {
        const std::string value = t.name == "Result" ? result : game.tag(t.name).value_or(std::string(t.placeholder));
        write_tag(out, t.name, value);
    }
    for (const PgnTag& t : game.tags)
        if (!in_roster(t.name) && t.name != "SetUp" && t.name != "FEN") write_tag(out, t.name, t.value);
    if (const std::string start_fen = write_fen(game.start); start_fen != START_FEN) {
        write_tag(out, "SetUp", "1");
        write_tag(out, "FEN", start_fen);
    }
    out += '\n';

    MoveTextLines lines(out);
    Board board = game.start;
    bool first = true;
    for (const Move m : game.moves) {
        // Must come before make_san_move, which requires a legal move.
        if (!is_legal(board, m)) throw std::invalid_argument("Illegal move in game history: " + to_uci(m));
        if (board.side_to_move() == WHITE)
            lines.add(std::to_string(board.fullmove_number()) + ".");
        else if (first)
            lines.add(std::to_string(board.fullmove_number()) + "...");
        first = false;
        lines.add(make_san_move(board, m));
    }
    lines.add(result);
    return out;
}

}  // namespace kx::chess
