/*
 * Turns the words of UCI commands into limits, positions and option settings, keeping no state
 * between calls. A line is first split into views, which the parsers then scan by keyword. The
 * "go" parser is lenient, passing over what it cannot read, while the "position" parser fails as a
 * whole with a message at the first problem.
 */
#include "engines/quellon/uci_commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"

namespace kx::quellon {

using namespace chess;

namespace {

// std::from_chars rejects a leading plus sign, so one is dropped first: "+5" reads as 5. Trailing
// characters or overflow give nullopt.
template <typename T>
std::optional<T> read_number(std::string_view text) {
    T value{};
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Joins words from..to-1 with single spaces, so repeated blanks in the input are not kept. An
// empty range gives an empty text; `to` must not exceed the number of words.
std::string join(const std::vector<std::string_view>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

}  // namespace

// The views point into `line`, which must outlive them.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // After trailing blanks nothing is left to take, and no empty word may be added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Unknown words are skipped, and a repeated keyword overrides its earlier value.
SearchLimits parse_go(const std::vector<std::string_view>& words) {
    SearchLimits limits;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::string_view next = i + 1 < words.size() ? words[i + 1] : std::string_view();
        const auto number = [&]() -> std::optional<std::int64_t> {
            const auto value = read_number<std::int64_t>(next);
            // The next word is consumed only when it is a number. In "depth infinite" the depth
            // stays unset and "infinite" is still read as a keyword.
            if (value) ++i;
            return value;
        };
        if (word == "infinite") {
            limits.infinite = true;
        } else if (word == "ponder") {
            limits.ponder = true;
        } else if (word == "wtime" || word == "btime") {
            // A negative clock becomes 0, since a value below 0 would mean that there is no clock
            // at all.
            if (const auto v = number()) limits.time[word == "wtime" ? WHITE : BLACK] = std::max<std::int64_t>(0, *v);
        } else if (word == "winc" || word == "binc") {
            if (const auto v = number()) limits.increment[word == "winc" ? WHITE : BLACK] = std::max<std::int64_t>(0, *v);
        } else if (word == "movestogo") {
            if (const auto v = number()) limits.movestogo = int(std::clamp<std::int64_t>(*v, 0, 1000));
        } else if (word == "depth") {
            // The minimum is 1 because 0 stands for no limit; movetime and nodes below follow the
            // same rule.
            if (const auto v = number()) limits.depth = int(std::clamp<std::int64_t>(*v, 1, 1000));
        } else if (word == "movetime") {
            if (const auto v = number()) limits.movetime = std::max<std::int64_t>(1, *v);
        } else if (word == "nodes") {
            if (const auto v = number()) limits.nodes = std::uint64_t(std::max<std::int64_t>(1, *v));
        } else if (word == "perft") {
            if (const auto v = number()) limits.perft = int(std::clamp<std::int64_t>(*v, 1, 20));
        }
    }
    return limits;
}

Parsed<Board> parse_position(const std::vector<std::string_view>& words) {
    if (words.empty()) return Parsed<Board>::fail("No position given");
    const auto moves_at = std::find(words.begin(), words.end(), "moves");
    // Without "moves" this equals words.size(), so the FEN runs to the last word and the loop over
    // the moves does not start.
    const std::size_t moves_index = std::size_t(moves_at - words.begin());
    Board board;
    if (words[0] == "fen") {
        Parsed<Board> read = read_fen(join(words, 1, moves_index), FenMode::TOLERANT);
        if (!read) return Parsed<Board>::fail("Invalid FEN: " + read.error);
        board = std::move(*read.value);
    } else if (words[0] != "startpos") {
        return Parsed<Board>::fail("Expected startpos or fen");
    }
    // Checked before any move is played, for "startpos" and FEN alike.
    if (auto error = board.validation_error()) return Parsed<Board>::fail("Unplayable position: " + *error);
    for (std::size_t i = moves_index + 1; i < words.size(); ++i) {
        // Each move is read against the board left by the moves before it, so their order matters
        // and one bad move rejects the whole command.
        const std::optional<Move> m = parse_uci_move(board, words[i]);
        if (!m) return Parsed<Board>::fail("Illegal move: " + std::string(words[i]));
        board.make_move(*m);
    }
    return Parsed<Board>::ok(std::move(board));
}

// Names and values may hold several words: "name Move Overhead value 50" gives "Move Overhead" and
// "50". Without "name" the setting comes back untouched.
OptionSetting parse_setoption(const std::vector<std::string_view>& words) {
    const auto name_at = std::find(words.begin(), words.end(), "name");
    const auto value_at = std::find(words.begin(), words.end(), "value");
    OptionSetting setting;
    if (name_at == words.end()) return setting;
    const std::size_t name_index = std::size_t(name_at - words.begin());
    const std::size_t value_index = std::size_t(value_at - words.begin());
    // With no "value" the name runs to the last word. The maximum keeps the range empty, not
    // reversed, when "value" stands before "name".
    setting.name = join(words, name_index + 1, std::max(value_index, name_index + 1));
    if (value_at != words.end()) setting.value = join(words, value_index + 1, words.size());
    return setting;
}

// Passing both ends compares the lengths too, so a mere prefix does not match. The casts are
// needed because std::tolower is undefined for negative char values.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace kx::quellon
