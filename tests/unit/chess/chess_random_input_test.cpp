// Random games and random or mutated texts through the whole library: nothing may crash or hang,
// and everything written must read back the same. Bounded, with a fixed seed (KX_RANDOM_SEED
// replaces it), so that it runs in CI and under the sanitizers.
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "core/chess/epd.h"
#include "core/chess/fen.h"
#include "core/chess/game_end.h"
#include "core/chess/movegen.h"
#include "core/chess/perft.h"
#include "core/chess/pgn_reader.h"
#include "core/chess/pgn_writer.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

namespace kx::chess {
namespace {

constexpr int RANDOM_GAMES = 120;
constexpr int MUTATIONS_PER_SEED_TEXT = 400;

// Each test makes its own generator, so its input does not depend on which tests ran before. A
// seed that is not a number is read as 0 without complaint.
std::mt19937_64 make_rng() {
    const char* seed = std::getenv("KX_RANDOM_SEED");
    return std::mt19937_64(seed ? std::strtoull(seed, nullptr, 10) : 20240601ULL);
}

// Plays random legal moves until outcome() reports an end or 300 plies are reached. On the way
// each move goes through SAN and UCI and back, and is made, unmade and made again, with the FEN
// and key compared around it.
PgnGame random_game(std::mt19937_64& rng) {
    PgnGame game;
    Board board;
    while (!outcome(board, true) && board.move_stack_size() < 300) {
        const MoveList moves = generate_legal(board);
        // The upper bound needs a list that is not empty, as 0 - 1 would wrap around. It rests on
        // outcome() having ended the loop when no legal move is left.
        const Move m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)];

        const std::string fen = write_fen(board);
        const zobrist::Key key = board.key();
        const std::string san = to_san(board, m);
        const Parsed<Move> san_back = parse_san(board, san);
        // The parse result is tested first, so a failed parse is reported with its position and is
        // not dereferenced.
        EXPECT_TRUE(san_back && *san_back.value == m) << fen << " " << san;
        EXPECT_EQ(parse_uci_move(board, to_uci(m)), m);

        board.make_move(m);
        // The key kept up move by move equals the key of the same position read afresh.
        EXPECT_EQ(board.key(), read_fen(write_fen(board)).value->key()) << fen << " " << to_uci(m);
        EXPECT_EQ(count_legal(board), generate_legal(board).size());
        board.unmake_move();
        EXPECT_EQ(write_fen(board), fen);
        EXPECT_EQ(board.key(), key);
        // Plays the move again after the undo was checked; without this the game would never
        // advance.
        board.make_move(m);
        game.moves.push_back(m);
    }
    // A game cut off at 300 plies gets no Result tag, which the caller expects to be read back as
    // an asterisk.
    if (const auto end = outcome(board, true)) game.set_tag("Result", end->result());
    return game;
}

TEST(RandomInput, RandomGamesKeepTheBoardConsistentAndRoundTripThroughPgn) {
    std::mt19937_64 rng = make_rng();
    std::string file;
    std::vector<PgnGame> written;
    for (int i = 0; i < RANDOM_GAMES; ++i) {
        written.push_back(random_game(rng));
        written.back().set_tag("Round", std::to_string(i + 1));
        // The written text has no line break at its end, so one is added here, plus a blank line,
        // to keep the games apart in one file.
        file += write_pgn(written.back()) + "\n\n";
        // Stops at the first game with a failure of any kind, which keeps one fault from being
        // reported for game after game.
        if (::testing::Test::HasFailure()) return;
    }
    const std::vector<PgnGame> read = read_pgn_games(file);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].error, "");
        EXPECT_EQ(read[i].moves, written[i].moves) << "game " << i + 1;
        EXPECT_EQ(read[i].result, written[i].tag("Result").value_or("*"));
    }
}

// Applies 1 to 4 random edits to its own copy of the text. An edit may change nothing, for example
// an erase at the very end, so a text can come back as it was.
std::string mutate(std::string text, std::mt19937_64& rng) {
    static constexpr std::string_view ALPHABET = "KQRBNPkqrbnp12345678abcdefgh/-+#=xO0 .{}()[]\";%$!?\n\r\t\\*";
    // Gives an index from 0 to n - 1, so n must not be 0; callers check for an empty text first.
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const int edits = 1 + int(pick(4));
    for (int e = 0; e < edits; ++e) {
        // May equal the size, which lets inserts append; erasing and replacing therefore check the
        // position again.
        const std::size_t at = text.empty() ? 0 : pick(text.size() + 1);
        switch (pick(5)) {
            case 0:
                text.insert(at, 1, ALPHABET[pick(ALPHABET.size())]);
                break;
            case 1:
                text.insert(at, 1, char(pick(256)));
                break;
            case 2:
                if (at < text.size()) text.erase(at, 1 + pick(8));
                break;
            case 3:
                if (at < text.size()) text[at] = ALPHABET[pick(ALPHABET.size())];
                break;
            default:
                // Doubles a piece of up to 15 characters; substr makes a separate string, so
                // inserting it into its source is fine.
                if (!text.empty()) text.insert(at, text.substr(pick(text.size()), pick(16)));
                break;
        }
    }
    return text;
}

TEST(RandomInput, MutatedTextsNeverBreakTheReaders) {
    std::mt19937_64 rng = make_rng();
    const std::string seeds[] = {
        std::string(START_FEN),
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "4k3/8/8/8/8/8/8/4K3 w - - hmvc 12; fmvn 30; id \"x; y\";",
        "[Event \"x\"]\n[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. b8=Q+ {check} Kd7 (1... Ke7 $2) 2. Qb5+ 1-0\n",
        "[Event \"a\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. O-O Nf6 5. d3 *\n\n[Event \"b\"]\n1. d4 ; c\n% e\n1-0",
    };
    // Entries 1 and 2 of the seeds must stay valid FENs, since their results are dereferenced
    // unchecked.
    const Board boards[] = {Board(), *read_fen(seeds[1]).value, *read_fen(seeds[2]).value};
    const char* sans[] = {"Nf3", "exf6", "O-O-O", "b8=Q+", "Qa4b3#", "0-0", "e2-e4"};
    for (const std::string& seed : seeds) {
        for (int i = 0; i < MUTATIONS_PER_SEED_TEXT; ++i) {
            const std::string text = mutate(seed, rng);
            for (const FenMode mode : {FenMode::STRICT, FenMode::TOLERANT}) {
                Parsed<Board> b = read_fen(text, mode);
                // Exactly one of the two must hold: a board, or an error text.
                ASSERT_NE(b.value.has_value(), !b.error.empty());
                if (b) {
                    // What reads writes out as a FEN that reads back to the same position.
                    const Parsed<Board> again = read_fen(write_fen(*b.value));
                    ASSERT_TRUE(again) << again.error << " from " << text;
                    EXPECT_EQ(write_fen(*again.value), write_fen(*b.value));
                    (void)perft(*b.value, 2);
                    (void)outcome(*b.value, true);
                }
            }
            (void)parse_position_text(text);
            (void)read_epd(text);
            for (const PgnGame& g : read_pgn_games(text)) {
                Board board = g.start;
                for (const Move m : g.moves) {
                    // Also covers games that ended in an error: the moves kept from them must be
                    // playable from the game's start.
                    ASSERT_TRUE(is_legal(board, m));
                    board.make_move(m);
                }
            }
            for (const Board& board : boards) {
                (void)parse_san(board, text.substr(0, 16));
                (void)parse_uci_move(board, text.substr(0, 5));
            }
        }
    }
    for (const char* san : sans) {
        for (int i = 0; i < MUTATIONS_PER_SEED_TEXT; ++i) {
            const std::string text = mutate(san, rng);
            for (const Board& board : boards) {
                const Parsed<Move> m = parse_san(board, text);
                // Refusing a mutated text is fine; a move that is accepted must be legal on that
                // board.
                if (m) {
                    EXPECT_TRUE(is_legal(board, *m.value)) << text;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kx::chess
