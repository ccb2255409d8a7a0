/*
 * Checks the two text forms of a move, SAN and UCI, against fixed positions. Tables of strings
 * drive most tests: a board is built from a FEN, a text is parsed into a Move, and the result is
 * compared through the other form or written back. Writing is held to one exact spelling, while
 * reading has to accept looser ones and to give a reason when it refuses. A round trip over
 * generated legal moves ties the readers and writers to the move generator.
 */
#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"
#include "support/boards.h"

namespace kx::chess {
namespace {

// The same three strings serve two directions: WritesStandardNotation expects san to be written
// from uci and read back, while ReadsWhatRealFilesContain parses san and expects uci, so its
// spellings need not be what to_san writes.
struct SanCase {
    const char* fen;
    const char* uci;
    const char* san;
};

TEST(San, WritesStandardNotation) {
    // The queen on a4 shares its file with a2 and its rank with c4, so neither alone is enough and
    // the move is Qa4b3; the one on c4 is alone on its file, hence Qcb3. The suffix depends on the
    // position after the move: Rd8 mates a king shut in by its own pawns, while Qd8 leaves the
    // bare king on h8 a way out and gets a plus sign.
    const SanCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
        // Knights on b8 and f6 can both reach d7 (the file tells them apart), only one reaches c6.
        {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "b8d7", "Nbd7"},
        {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "b8c6", "Nc6"},
        // Rooks on one file: the rank tells them apart; three queens need the whole square.
        {"4k3/R7/8/8/8/8/R7/4K3 w - - 0 1", "a2a5", "R2a5"},
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1"},
        {"7k/8/8/8/Q1Q5/8/Q7/K7 w - - 0 1", "a4b3", "Qa4b3"},
        {"7k/8/8/8/Q1Q5/8/Q7/K7 w - - 0 1", "c4b3", "Qcb3"},
        // A pinned knight does not make the other one ambiguous.
        {"4k3/4r3/8/8/8/2N5/4N3/4K3 w - - 0 1", "c3d5", "Nd5"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", "b8=Q+"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8n", "bxa8=N"},
        {"4k3/8/8/8/8/8/5PPP/3r2K1 b - - 0 1", "d1e1", "Re1#"},
        {"6k1/5ppp/8/8/8/8/8/K2R4 w - - 0 1", "d1d8", "Rd8#"},
        {"7k/8/8/8/8/8/8/K2Q4 w - - 0 1", "d1d8", "Qd8+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.uci);
        const Board board = testing::board_from(c.fen);
        const std::optional<Move> m = parse_uci_move(board, c.uci);
        ASSERT_TRUE(m);
        EXPECT_EQ(to_san(board, *m), c.san);
        const Parsed<Move> back = parse_san(board, c.san);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.value, *m);
    }
}

TEST(San, ReadsWhatRealFilesContain) {
    // Marks are not held against the position: 0-0-0+ and Nf3+ give no check, Nxf3 takes nothing
    // and Rd8 lacks its mate sign, yet they are read. A surplus origin is fine too: of the two
    // knights only the one on f6 reaches d5, so Nfd5 and Nf6d5 name the same move.
    const SanCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "0-0"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "0-0-0+"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "o-o"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O!?"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", "b8Q"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", "b8=n"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8r", "b7b8r"},
        {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "f6d5", "Nfd5"},
        {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "f6d5", "Nf6d5"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Ng1-f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3+"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nxf3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e2-e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "Pe4"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6e.p."},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "ef6"},
        {"6k1/5ppp/8/8/8/8/8/K2R4 w - - 0 1", "d1d8", "Rd8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        const Board board = testing::board_from(c.fen);
        const Parsed<Move> m = parse_san(board, c.san);
        ASSERT_TRUE(m) << m.error;
        EXPECT_EQ(to_uci(*m.value), c.uci);
    }
}

struct SanError {
    const char* fen;
    const char* san;
    const char* error;
};

TEST(San, RefusesWithTheReason) {
    // The wording tells the failures apart. Nd7 is ambiguous because the knights on b8 and f6 both
    // reach it, and b8=K is unreadable rather than illegal since a pawn cannot become a king.
    // Letter case matters: nf3 is not taken for a knight move.
    const SanError cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf6", "Illegal move 'Nf6'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "O-O", "Illegal move 'O-O'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5", "Illegal move 'e5'"},
        {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nd7", "Ambiguous move 'Nd7'"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8", "Promotion piece missing in 'b8'"},
        // Pawn moves to the ranks behind every pawn, in the long form of a castling too.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "Illegal move 'e1g1'"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a2", "Illegal move 'a2'"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "Illegal move 'e8c8'"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=K", "Unreadable move 'b8=K'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", "Unreadable move ''"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "+", "Unreadable move '+'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Zf3", "Unreadable move 'Zf3'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "nf3", "Unreadable move 'nf3'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4e4e4e4e4e4e4",
         "Unreadable move 'e4e4e4e4e4e4e4'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.san);
        const Parsed<Move> m = parse_san(testing::board_from(c.fen), c.san);
        EXPECT_FALSE(m);
        EXPECT_EQ(m.error, c.error);
    }
}

// Every legal move of positions rich in special moves survives SAN and UCI both ways.
TEST(Notation, EveryLegalMoveRoundTrips) {
    // The last position puts queens on a2, a4, c2 and c4, the corners of a square, so a move of
    // any of them to b3 needs the full origin square in SAN.
    for (const char* fen : {
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
             "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
             "1k6/8/8/8/Q1Q5/8/Q1Q5/K7 w - - 0 1",
         }) {
        const Board board = testing::board_from(fen);
        for (const Move m : generate_legal(board)) {
            SCOPED_TRACE(std::string(fen) + " " + to_uci(m));
            const Parsed<Move> from_san = parse_san(board, to_san(board, m));
            ASSERT_TRUE(from_san) << from_san.error;
            EXPECT_EQ(*from_san.value, m);
            // An empty optional never equals a Move, so a refused text shows up as a failed
            // comparison, not as a bad dereference.
            EXPECT_EQ(parse_uci_move(board, to_uci(m)), m);
        }
    }
}

TEST(Uci, TextsThatAreNoMove) {
    const Board board;
    // Some texts fail on shape, like e2 or E2E4; e2e5 is well formed but not legal in the starting
    // position, and e2e4q names a promotion on a move that is none.
    for (const char* text : {"", "0000", "(none)", "e2e5", "e2e4q", "e2", "e2e4qq", "E2E4", "e7e8k", "a1a1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_uci_move(board, text));
    }
    // A default Move is written as 0000, but 0000 is refused above, so this form does not round
    // trip.
    EXPECT_EQ(to_uci(Move()), "0000");
    // This check takes no board and judges the spelling alone: files a to h and a lower-case
    // promotion letter.
    EXPECT_TRUE(is_uci_move_text("e7e8q"));
    EXPECT_FALSE(is_uci_move_text("e7e8Q"));
    EXPECT_FALSE(is_uci_move_text("i1a1"));
}

}  // namespace
}  // namespace kx::chess
