#include "core/chess/pgn_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/chess/fen.h"
#include "core/chess/san.h"
#include "core/chess/text_blanks.h"

namespace kx::chess {

namespace {

// Variant names that are plain chess; any other Variant tag is refused rather than misread.
constexpr std::string_view STANDARD_VARIANTS[] = {"standard", "chess", "normal", "from position", ""};

// Characters that end a move token: blanks and the PGN delimiters. A table, because the move text
// is scanned character by character.
constexpr std::array<bool, 256> make_token_ends() {
    std::array<bool, 256> ends{};
    // The cast matters where char is signed: bytes from 128 up would otherwise become negative
    // indexes.
    for (const char c : std::string_view(" \t\r\n\f\v{}();[]$\"")) ends[static_cast<unsigned char>(c)] = true;
    return ends;
}
constexpr std::array<bool, 256> TOKEN_ENDS = make_token_ends();
bool ends_token(char c) { return TOKEN_ENDS[static_cast<unsigned char>(c)]; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Marks some files put between moves: "!?", "+-", "=", "e.p." after an en-passant capture.
bool is_annotation(std::string_view token) {
    if (token == "e.p.") return true;
    if (token == "--") return false;  // a null move
    // Holds only when every character is a mark, so a move such as "Nf3!?" is not taken for an
    // annotation. The token must not be empty, as an empty one would pass.
    return token.find_first_not_of("!?+-=/") == std::string_view::npos;
}

std::string shown(std::string_view text) {
    std::string s(text.substr(0, 40));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return s;
}

// Changes only the ASCII letters A to Z; all other bytes stay as they are.
std::string lower(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Both the text and the visitor are held by reference and must outlive the reader. Every step over
// a '\n' has to raise line_ as well, or the reported lines drift.
class Reader {
public:
    Reader(std::string_view text, PgnVisitor& visitor) : text_(text), visitor_(visitor) {
        // Skips a UTF-8 byte order mark, which would otherwise be read as the beginning of a move.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    // Whatever follows a finished game, even without tags, starts another one. The visitor is
    // asked whether to go on only after a game, so at least one is read from any text that is not
    // blank. Bad games are included in `games`.
    PgnReadSummary run() {
        PgnReadSummary summary;
        for (;;) {
            skip_blanks();
            if (at_end()) break;
            ++summary.games;
            if (!read_game()) ++summary.bad_games;
            if (!visitor_.wants_more()) break;
        }
        return summary;
    }

private:
    enum class LineKind { BLANK, TAG, MOVE_TEXT };

    [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
    // Must not be called at the end of the text.
    [[nodiscard]] char peek() const { return text_[pos_]; }
    [[nodiscard]] bool at_line_start() const { return pos_ == 0 || text_[pos_ - 1] == '\n'; }

    // Moves to `to`, counting the line ends passed.
    void advance_to(std::size_t to) {
        to = std::min(to, text_.size());
        line_ +=
            std::size_t(std::count(text_.begin() + std::ptrdiff_t(pos_), text_.begin() + std::ptrdiff_t(to), '\n'));
        pos_ = to;
    }
    void skip_line() {
        const std::size_t end = text_.find('\n', pos_);
        advance_to(end == std::string_view::npos ? text_.size() : end + 1);
    }

    // Blanks, escape lines and ';' comments.
    void skip_blanks() {
        const std::size_t size = text_.size();
        while (pos_ < size) {
            const char c = text_[pos_];
            if (c == ' ') {
                ++pos_;
            } else if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (is_blank(c)) {
                ++pos_;
            } else if (c == ';' || (c == '%' && at_line_start())) {
                skip_line();
            } else {
                break;
            }
        }
    }

    // Reports the fault and moves to the next game: the next line beginning with '[' that does not
    // follow a tag line (so the rest of a broken tag section is passed too).
    bool fail(std::size_t line, const std::string& message, bool in_tags) {
        visitor_.game_error(line, message);
        skip_line();
        // When the fault is in a tag, the tag lines directly after it belong to the same broken
        // game. If the second of seven tags is broken, the other five are passed; only a '[' after
        // a blank line or move text counts as a new game.
        LineKind previous = in_tags ? LineKind::TAG : LineKind::MOVE_TEXT;
        while (!at_end()) {
            std::size_t p = pos_;
            while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t' || text_[p] == '\r')) ++p;
            // The end of the text is treated like a blank line.
            const char c = p < text_.size() ? text_[p] : '\n';
            if (c == '[' && previous != LineKind::TAG) return false;
            previous = c == '\n' ? LineKind::BLANK : c == '[' ? LineKind::TAG : LineKind::MOVE_TEXT;
            skip_line();
        }
        return false;
    }

    // One tag pair, at '['. Returns the fault, or an empty text.
    std::string read_tag(std::string_view& name) {
        // Never steps over a line end, so line_ needs no change here, and after a fault fail drops
        // only the rest of this line. `name` is a view into the text; the value goes into value_,
        // which the next tag overwrites.
        ++pos_;
        while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
        const std::size_t name_start = pos_;
        while (!at_end() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) ++pos_;
        name = text_.substr(name_start, pos_ - name_start);
        if (name.empty()) return "Tag without a name";
        while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
        if (at_end() || peek() != '"') return "Tag " + std::string(name) + " has no value in quotes";
        ++pos_;
        value_.clear();
        for (;;) {
            if (at_end() || peek() == '\n') return "Tag " + std::string(name) + " has no closing quote";
            char c = peek();
            ++pos_;
            if (c == '"') break;
            // A backslash makes the next character literal, so \" puts a quote into the value
            // instead of closing it. A line end is not taken this way, which keeps the test for a
            // missing closing quote working.
            if (c == '\\' && !at_end() && peek() != '\n') c = text_[pos_++];
            value_ += c;
        }
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\r')) ++pos_;
        if (at_end() || peek() != ']') return "Tag " + std::string(name) + " is not closed with ']'";
        ++pos_;
        return {};
    }

    // At '(': passes the side line with everything nested in it. False when it is not closed before
    // the end or before a line that begins a new game's tags.
    bool skip_side_line() {
        // Becomes 1 at the opening '(' itself; "(a (b) c)" goes through 1, 2, 1 and ends at 0.
        int depth = 0;
        while (!at_end()) {
            const char c = peek();
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) {
                    ++pos_;
                    return true;
                }
            } else if (c == '{') {
                // Comments are jumped over whole, so that brackets inside them do not change the
                // depth. The jump stops on the '}', which the step at the end of the loop passes.
                const std::size_t close = text_.find('}', pos_);
                if (close == std::string_view::npos) return false;
                advance_to(close);
            } else if (c == ';') {
                skip_line();
                // skip_line already stands on the next line's first character, which the common
                // step below would lose.
                continue;
            } else if (c == '\n') {
                ++line_;
            } else if (c == '[' && at_line_start()) {
                return false;
            }
            ++pos_;
        }
        return false;
    }

    // Reads one game from its first character that is not blank. Returns true after end_game and
    // false after game_error; each game gets exactly one of the two.
    bool read_game() {
        visitor_.begin_game(line_);
        bool has_fen = false;
        // Tags are optional: bare move text is a game from the standard start.
        while (!at_end() && peek() == '[') {
            const std::size_t tag_line = line_;
            std::string_view name;
            if (std::string error = read_tag(name); !error.empty()) return fail(tag_line, error, true);
            visitor_.tag(name, value_);
            if (name == "FEN") {
                // Copied because later tags reuse value_. The position is read only after the last
                // tag, so the visitor has received all tags before a bad FEN is reported.
                fen_ = value_;
                has_fen = true;
            } else if (name == "Variant" && std::find(std::begin(STANDARD_VARIANTS), std::end(STANDARD_VARIANTS),
                                                      lower(value_)) == std::end(STANDARD_VARIANTS)) {
                return fail(tag_line, "Variant '" + shown(value_) + "' is not supported", true);
            }
            skip_blanks();
        }

        if (has_fen) {
            Parsed<Board> start = read_fen(fen_, FenMode::TOLERANT);
            if (!start) return fail(line_, "FEN tag: " + start.error, false);
            // Text that reads as FEN may still describe an unplayable position, and moves must not
            // be tried on one.
            if (auto invalid = start.value->validation_error()) return fail(line_, "FEN tag: " + *invalid, false);
            board_ = *start.value;
        } else {
            board_ = standard_start();
        }
        // Not reached when a tag or the start position is at fault, so a visitor may get
        // game_error without begin_moves.
        visitor_.begin_moves(board_);

        for (;;) {
            skip_blanks();
            if (at_end()) {
                // A text that ends without a result is still a complete game.
                visitor_.end_game("*");
                return true;
            }
            const char c = peek();
            if (c == '{') {
                const std::size_t close = text_.find('}', pos_);
                if (close == std::string_view::npos) return fail(line_, "Comment not closed with '}'", false);
                advance_to(close + 1);
                continue;
            }
            if (c == '(') {
                const std::size_t start = pos_, start_line = line_;
                if (skip_side_line()) continue;
                // The failed search may have run to the end of the text or into the next game's
                // tags. Going back to the '(' lets fail find that next game from its first tag;
                // the line number has to go back as well.
                pos_ = start;
                line_ = start_line;
                return fail(start_line, "Side line not closed with ')'", false);
            }
            if (c == '[') {  // the next game's tags: this one had no result
                visitor_.end_game("*");
                return true;
            }
            if (c == '$') {
                // A '$' and its digits are passed over without being reported.
                ++pos_;
                while (!at_end() && is_digit(peek())) ++pos_;
                continue;
            }
            if (c == '*') {
                ++pos_;
                visitor_.end_game("*");
                return true;
            }
            const std::size_t start = pos_;
            const std::size_t size = text_.size();
            while (pos_ < size && !ends_token(text_[pos_])) ++pos_;
            std::string_view token = text_.substr(start, pos_ - start);
            // An empty token means that `c` is a delimiter not handled above: ')', '}', ']' or a
            // quote. Without this return the loop would stay on it forever.
            if (token.empty()) return fail(line_, "Unexpected '" + shown(std::string_view(&c, 1)) + "'", false);
            if (is_digit(c) || c == '.') {
                // Results have to be recognised before move numbers, since they begin with digits
                // too. The short form "1/2" is reported as "1/2-1/2".
                if (token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "1/2") {
                    visitor_.end_game(token == "1/2" ? "1/2-1/2" : token);
                    return true;
                }
                // Move numbers, also glued to the move ("12.e4", "12...Nf6"); stray dots.
                std::size_t digits = 0;
                while (digits < token.size() && is_digit(token[digits])) ++digits;
                std::size_t dots = digits;
                while (dots < token.size() && token[dots] == '.') ++dots;
                // "12.e4" has 2 digits and the dots end at 3, leaving "e4"; a bare "12" disappears
                // altogether. "0-0" has neither a dot nor digits only, so it stays whole for the
                // move reader.
                if (dots > digits || digits == token.size()) token.remove_prefix(dots);
                if (token.empty()) continue;
            }
            if (is_annotation(token)) continue;
            if (token == "--" || token == "Z0")
                return fail(line_, "Null move '" + std::string(token) + "' is not supported", false);
            const Move move = find_san_move(board_, token);
            if (move.is_none()) {
                // parse_san is called only for a move that failed, to get the sentence for the
                // error.
                const std::string why = parse_san(board_, token).error;
                const std::string number = std::to_string(board_.fullmove_number());
                return fail(line_, why + " at move " + number + (board_.side_to_move() == WHITE ? "." : "..."), false);
            }
            // The visitor sees the board before the move is made; only then does board_ advance,
            // ready for the next token.
            visitor_.move(board_, move);
            board_.make_move(move);
        }
    }

    // Built once, on first use. Each game plays on a copy in board_, so the shared start is never
    // changed.
    static const Board& standard_start() {
        static const Board start;
        return start;
    }

    std::string_view text_;
    PgnVisitor& visitor_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    Board board_;
    std::string value_;
    std::string fen_;
};

// Every call after begin_game writes to the last game in the list, so it relies on Reader calling
// begin_game first. Names and values are copied, as the views do not last.
class GameCollector : public PgnVisitor {
public:
    explicit GameCollector(std::size_t max_games) : max_games_(max_games) {}

    void begin_game(std::size_t line) override {
        games_.emplace_back();
        games_.back().line = line;
    }
    void tag(std::string_view name, std::string_view value) override {
        games_.back().tags.push_back({std::string(name), std::string(value)});
    }
    void begin_moves(const Board& start) override { games_.back().start = start; }
    void move(const Board&, Move m) override { games_.back().moves.push_back(m); }
    void end_game(std::string_view result) override { games_.back().result = result; }
    void game_error(std::size_t line, const std::string& message) override {
        // The game stays in the list with the tags and moves received before the fault. Its result
        // remains "*", because end_game is not called for it.
        games_.back().error = "line " + std::to_string(line) + ": " + message;
    }
    [[nodiscard]] bool wants_more() const override { return games_.size() < max_games_; }

    // Moves the list out, so it is meant as the last call on a collector.
    std::vector<PgnGame> take() { return std::move(games_); }

private:
    std::size_t max_games_;
    std::vector<PgnGame> games_;
};

}  // namespace

PgnReadSummary read_pgn(std::string_view text, PgnVisitor& visitor) { return Reader(text, visitor).run(); }

std::vector<PgnGame> read_pgn_games(std::string_view text, std::size_t max_games) {
    // Needed because wants_more is asked only after a game has been read: a limit of 0 would still
    // collect one.
    if (max_games == 0) return {};
    GameCollector collector(max_games);
    read_pgn(text, collector);
    return collector.take();
}

std::string read_text_file(const std::filesystem::path& path) {
    // Opened at the end so that tellg gives the size, and in binary so that this size matches the
    // bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("Cannot read " + path.string() + ": " + std::strerror(errno));
    const std::streamoff size = in.tellg();
    std::string content(size > 0 ? std::size_t(size) : 0, '\0');
    in.seekg(0);
    // A negative size means that tellg failed, and a file that has become shorter in the meantime
    // makes read fail; both throw. An empty file gives an empty text.
    if (size < 0 || !in.read(content.data(), std::streamsize(content.size())))
        throw std::runtime_error("Cannot read " + path.string() + ": read error");
    return content;
}

}  // namespace kx::chess
