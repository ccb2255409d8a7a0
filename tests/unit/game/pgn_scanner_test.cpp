/*
 * Checks that PgnScanner cuts a PGN collection into games and picks out the tags for the list,
 * however the text is divided into pieces. Text goes in through feed, finished games come out
 * through a callback, and finish ends the input. The resulting offsets are checked by giving each
 * slice to the full PGN reader, which must find the same White.
 */
#include "core/game/pgn_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chess/pgn_reader.h"

namespace kx {
namespace {

using namespace std::string_literals;

// Feeds the text in pieces of the given size, which must be above zero or the loop would not
// advance. The call to finish matters for a last game that no later text closes, such as one
// ending in a result as its last bytes.
std::vector<ScannedGame> scan(std::string_view text, std::size_t piece) {
    std::vector<ScannedGame> games;
    PgnScanner scanner([&games](ScannedGame&& game) { games.push_back(std::move(game)); });
    for (std::size_t at = 0; at < text.size(); at += piece) scanner.feed(text.substr(at, piece));
    scanner.finish();
    return games;
}

// The brackets make a missing name visible: two games without tags give <><>, while no games give
// an empty string.
std::string whites(const std::vector<ScannedGame>& games) {
    std::string names;
    for (const ScannedGame& game : games) names += "<" + game.values[std::size_t(ListField::white)] + ">";
    return names;
}

// Each case lists the White of every game found; each game's own bytes must read as one game with
// that White, and a file fed a byte at a time must split as it does whole.
TEST(PgnScanner, SplitsCollectionsAsTheReaderDoes) {
    struct Case {
        const char* what;
        // A std::string rather than a C string, because the binary case contains NUL bytes and
        // would otherwise end at the first one.
        std::string text;
        const char* whites;
    };
    const Case cases[] = {
        {"two games", "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n\n[White \"C\"]\n\n1. d4 *\n", "<A><C>"},
        {"no result before the next tags", "[White \"A\"]\n1. e4\n[White \"C\"]\n1. d4 1/2-1/2", "<A><C>"},
        {"result tokens in comments, side lines and ';' lines",
         "[White \"A\"]\n1. e4 {1-0 [White \"X\"]} (1. d4 0-1) e5 ; 1-0\n% 1-0\n2. Nf3 0-1\n[White \"C\"]\n*",
         "<A><C>"},
        {"glued result, '*' and a result as the last bytes", "[White \"A\"]\n1.e4 *[White \"B\"]\n1. d4 1-0", "<A><B>"},
        {"games without tags", "1. e4 e5 1-0\n\n{Opening} 1. d4 d5 0-1\n", "<><>"},
        {"a comment before the tags", "{Exported by a club program}\n[White \"A\"]\n1. e4 *\n", "<A>"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF[White \"A\"]\r\n\r\n1. e4 *\r\n[White \"B\"]\r\n\r\n1. d4 *\r\n",
         "<A><B>"},
        {"escapes and a second White", "[White \"A \\\"Q\\\" \\\\\"]\n[White \"Z\"]\n*", "<A \"Q\" \\>"},
        {"a broken tag after a good one", "[White \"A\"]\n[Black \"no end\n1. e4 *\n[White \"B\"]\n*", "<A><B>"},
        {"the next game's tags inside an unclosed side line", "[White \"A\"]\n1. e4 (1. d4\n[White \"B\"]\n*",
         "<A><B>"},
        {"no PGN", "no game here\n", ""},
        {"binary", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR 1. e4 * 1\0"s, ""},
        {"a broken tag alone", "[White A]\n", ""},
    };
    for (const Case& c : cases) {
        // One more than the length puts the whole text in one piece and keeps the piece size above
        // zero even for an empty text.
        const std::vector<ScannedGame> games = scan(c.text, c.text.size() + 1);
        EXPECT_EQ(whites(games), c.whites) << c.what;
        EXPECT_EQ(whites(scan(c.text, 1)), c.whites) << c.what << ", fed a byte at a time";
        for (const ScannedGame& game : games) {
            // Offset and length count bytes from the start of the whole text, not of the piece
            // being fed.
            const auto read = chess::read_pgn_games(std::string_view(c.text).substr(game.offset, game.length));
            ASSERT_GE(read.size(), 1u) << c.what;
            EXPECT_EQ(read.front().tag("White").value_or(""), game.values[std::size_t(ListField::white)]) << c.what;
        }
    }
}

TEST(PgnScanner, KeepsTheListedTagsInUtf8) {
    const std::string text =
        "[Event \"Open\"]\n[Site \"?\"]\n[Date \"1990.01.02\"]\n[White \"J\xFCrgen\"]\n[Black \"\xC9mile\"]\n"
        "[Result \"0-1\"]\n\n1. e4 0-1\n\n"
        "[White \"Ljubojevi\xC4\x87\"]\n[Black \"" +
        std::string(100000, 'x') + "\"]\n*\n";
    // The second game's Black value alone is longer than 24 pieces of this size, so a value must
    // survive many piece borders.
    const std::vector<ScannedGame> games = scan(text, 4096);
    ASSERT_EQ(games.size(), 2u);
    // The encoding is settled for each game separately: here \xFC becomes \xC3\xBC, while the next
    // game's valid UTF-8 is left alone. Site is not among the listed fields.
    EXPECT_EQ(games[0].values,
              (std::array<std::string, LIST_FIELD_COUNT>{"J\xC3\xBCrgen", "\xC3\x89mile", "0-1", "1990.01.02", "Open"}))
        << "a game that is not UTF-8 is read as Windows-1252";
    EXPECT_EQ(games[1].values[std::size_t(ListField::white)], "Ljubojevi\xC4\x87") << "and UTF-8 stays";
    EXPECT_EQ(games[1].values[std::size_t(ListField::black)], std::string(LIST_VALUE_LIMIT, 'x'));
    // The last game reaches to the end of the text, final line break included.
    EXPECT_EQ(games[1].offset + games[1].length, text.size());
}

TEST(PgnScanner, CutsALongValueBetweenCharacters) {
    // One byte below the limit, so the two-byte character that follows would end one byte above
    // it. It must be dropped whole, leaving a value shorter than the limit instead of half a
    // character.
    const std::string name(LIST_VALUE_LIMIT - 1, 'a');
    const auto games = scan("[White \"" + name + "\xC3\xA9\xC3\xA9\"]\n*", 7);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].values[std::size_t(ListField::white)], name);
}

}  // namespace
}  // namespace kx
