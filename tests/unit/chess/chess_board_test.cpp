#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"
#include "support/boards.h"

namespace kx::chess {
namespace {

void play(Board& board, std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        const std::optional<Move> m = parse_uci_move(board, text);
        ASSERT_TRUE(m) << text << " in " << write_fen(board);
        board.make_move(*m);
    }
}

TEST(Fen, WritesWhatItReads) {
    for (const char* fen : {
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
             "8/8/8/8/8/8/8/K6k b - - 99 150",
         }) {
        const Parsed<Board> b = read_fen(fen);
        ASSERT_TRUE(b) << b.error;
        EXPECT_EQ(write_fen(*b.value), fen);
    }
    EXPECT_EQ(write_fen(Board()), START_FEN);
}

struct FenFix {
    const char* input;
    const char* written;
};

TEST(Fen, TolerantFormsAndWhatTheyBecome) {
    const FenFix cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R W qkQK", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
        {"  4k3/8/8/8/8/8/8/4K3   w  -  -  5  0 ", "4k3/8/8/8/8/8/8/4K3 w - - 5 1"},
        // Rights without their rook, and an en-passant square no pawn can use, are dropped.
        {"4k3/8/8/8/8/8/8/4K2R w KQkq e3 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e6 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Parsed<Board> b = read_fen(c.input, FenMode::TOLERANT);
        ASSERT_TRUE(b) << b.error;
        EXPECT_EQ(write_fen(*b.value), c.written);
    }
    EXPECT_FALSE(read_fen("4k3/8/8/8/8/8/8/4K3 b", FenMode::STRICT));
    EXPECT_FALSE(read_fen("4k3/8/8/8/3pP3/8/8/4K3 b - e6 0 1", FenMode::STRICT));
}

struct FenError {
    const char* input;
    const char* error;
};

TEST(Fen, ErrorsNameTheFault) {
    const FenError cases[] = {
        {"", "FEN is empty"},
        {"   ", "FEN is empty"},
        {"8/8/8/8/8/8/8/8 w - - 0 1 extra", "FEN has more than six fields"},
        {"8/8/8/8/8/8/8/8 w - -", "FEN has 4 fields, not six"},
        {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "FEN rank 7 has more than 8 squares"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "FEN rank 7 has 7 squares, not 8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "FEN piece placement has 7 ranks, not 8"},
        {"8/8/8/8/8/8/8/8/8 w - - 0 1", "FEN piece placement has more than 8 ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "FEN piece placement has an unknown letter 'X'"},
        {"8/8/8/8/8/8/8/8 x - - 0 1", "FEN side to move must be 'w' or 'b', not 'x'"},
        {"8/8/8/8/8/8/8/8 w KK - 0 1", "FEN castling field must be '-' or letters of 'KQkq', not 'KK'"},
        {"8/8/8/8/8/8/8/8 w - e4 0 1", "FEN en-passant square must be '-' or a square on rank 6, not 'e4'"},
        {"8/8/8/8/8/8/8/8 w - -x 0 1", "FEN en-passant square must be '-' or a square on rank 6, not '-x'"},
        {"8/8/8/8/8/8/8/8 w - - x 1", "FEN half-move clock must be a whole number, not 'x'"},
        {"8/8/8/8/8/8/8/8 w - - 99999999999 1", "FEN half-move clock must be a whole number, not '99999999999'"},
        {"8/8/8/8/8/8/8/8 w - - 0 0", "FEN full-move number must be a whole number from 1, not '0'"},
        {"8/8/8/8/8/8/8/8 w - - 0 -3", "FEN full-move number must be a whole number from 1, not '-3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Parsed<Board> b = read_fen(c.input);
        EXPECT_FALSE(b);
        EXPECT_EQ(b.error, c.error);
    }
}

TEST(Board, MakeAndUnmakeRestoreEverything) {
    // Captures, castling both ways, en passant, promotion with capture and counters.
    Board board = testing::board_from("r3k2r/1P4p1/8/3pP3/8/8/6P1/R3K2R w KQkq d6 4 20", FenMode::TOLERANT);
    const Board before = board;
    const std::string fen_before = write_fen(board);
    const zobrist::Key key_before = board.key();
    for (const Move m : generate_legal(board)) {
        board.make_move(m);
        board.unmake_move();
        EXPECT_EQ(write_fen(board), fen_before) << to_uci(m);
        EXPECT_EQ(board.key(), key_before) << to_uci(m);
    }
    EXPECT_EQ(board, before);
    play(board, {"e5d6", "e8g8", "b7a8q", "f8a8", "e1c1"});
    EXPECT_EQ(write_fen(board), "r5k1/6p1/3P4/8/8/8/6P1/2KR3R b - - 1 22");
    ASSERT_EQ(board.move_stack().size(), 5u);
    // A move taken back leaves the stack, also when another is made in its place.
    for (int i = 0; i < 2; ++i) board.unmake_move();
    EXPECT_EQ(to_uci(board.last_move()), "b7a8q");
    play(board, {"g7g6"});
    EXPECT_EQ(to_uci(board.last_move()), "g7g6");
    ASSERT_EQ(board.move_stack().size(), 4u);
    for (int i = 0; i < 4; ++i) board.unmake_move();
    EXPECT_EQ(write_fen(board), fen_before);
    EXPECT_TRUE(board.last_move().is_none());
    board.unmake_move();  // nothing left to take back
    EXPECT_EQ(write_fen(board), fen_before);
}

TEST(Board, KeysMatchForTheSamePositionReachedTwoWays) {
    Board a, b;
    play(a, {"g1f3", "g8f6", "b1c3", "b8c6"});
    play(b, {"b1c3", "b8c6", "g1f3", "g8f6"});
    EXPECT_EQ(a.key(), b.key());
    EXPECT_EQ(a.key(), testing::board_from(write_fen(a), FenMode::TOLERANT).key());
    // The same pieces with other rights, or the other side to move, differ.
    Board c;
    play(c, {"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(c.key(), Board().key());
    play(c, {"e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8"});
    EXPECT_NE(c.key(), testing::board_from("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", FenMode::TOLERANT).key());
    EXPECT_EQ(c.key(), testing::board_from("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 4 5", FenMode::TOLERANT).key());
}

TEST(Board, EnPassantSquareOnlyWhenACaptureIsPossible) {
    Board board;
    play(board, {"e2e4"});
    EXPECT_EQ(board.en_passant_square(), NO_SQUARE);
    play(board, {"d7d5", "e4e5", "f7f5"});
    EXPECT_EQ(board.en_passant_square(), F6);
    EXPECT_TRUE(generate_legal(board).contains(Move::en_passant(E5, F6)));
    play(board, {"e5f6"});
    EXPECT_EQ(board.piece_on(F5), NO_PIECE);
    EXPECT_EQ(board.halfmove_clock(), 0);
}

TEST(Board, RepetitionsAreCountedSinceTheLastIrreversibleMove) {
    Board board;
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int round = 1; round <= 4; ++round) {
        for (const char* m : shuffle) play(board, {m});
        EXPECT_EQ(board.repetition_count(), round + 1);
        EXPECT_EQ(board.repetition_distance(), 4);
    }
    play(board, {"e2e4"});
    EXPECT_EQ(board.repetition_count(), 1);
    EXPECT_EQ(board.repetition_distance(), 0);
    board.unmake_move();
    EXPECT_EQ(board.repetition_count(), 5);
}

TEST(Board, NullMovePassesTheTurnAndIsTakenBack) {
    Board board = testing::board_from("rnbqkbnr/ppp1pppp/8/8/3pP3/5N2/PPPP1PPP/RNBQKB1R b KQkq e3 0 3", FenMode::TOLERANT);
    ASSERT_EQ(board.en_passant_square(), E3);
    const Board before = board;
    board.make_null_move();
    EXPECT_EQ(write_fen(board), "rnbqkbnr/ppp1pppp/8/8/3pP3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 4");
    EXPECT_EQ(board.key(), testing::board_from(write_fen(board), FenMode::TOLERANT).key());
    // The side now to move may give check at once, and its moves are made and taken back as usual.
    play(board, {"f1b5"});
    EXPECT_TRUE(board.in_check());
    board.unmake_move();
    // Repetitions are counted from the null move on.
    play(board, {"f3g1", "g8f6", "g1f3", "f6g8"});
    EXPECT_EQ(board.repetition_count(), 2);
    for (int i = 0; i < 4; ++i) board.unmake_move();
    EXPECT_EQ(board.repetition_count(), 1);
    board.unmake_move();
    EXPECT_EQ(board, before);
    EXPECT_EQ(board.key(), before.key());
}

struct ValidityCase {
    const char* fen;
    const char* error;  // nullptr when valid
};

TEST(Board, ValidationNamesTheFault) {
    const ValidityCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Black has no king"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "White has no king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "White has more than one king"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "The side not to move is in check"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "A pawn stands on the first or last rank"},
        // 263 legal moves, more than a move list holds.
        {"QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", "White has more material than a game can reach"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "Black has more material than a game can reach"},
        {"4k3/8/8/8/8/8/PPPPPPP1/QQQ1K3 w - - 0 1", "White has more material than a game can reach"},
        {"4k3/8/8/8/8/8/PPPPPPP1/Q1Q1K3 w - - 0 1", nullptr},  // one promotion for one pawn gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto error = testing::board_from(c.fen, FenMode::TOLERANT).validation_error();
        EXPECT_EQ(error.value_or("valid"), c.error ? c.error : "valid");
    }
}

TEST(Board, EditingKeepsTheBoardConsistentAndUnplayableBoardsHaveNoMoves) {
    Board board;
    board.remove_piece(H1);
    EXPECT_EQ(board.castling_rights(), ALL_CASTLING & ~WHITE_KING_SIDE);
    board.set_castling_rights(ALL_CASTLING);
    EXPECT_EQ(board.castling_rights(), ALL_CASTLING & ~WHITE_KING_SIDE);
    board.put_piece(H1, WHITE_ROOK);
    board.set_castling_rights(ALL_CASTLING);
    EXPECT_EQ(board.key(), Board().key());

    board.remove_piece(E8);
    EXPECT_FALSE(board.has_one_king_each());
    EXPECT_TRUE(generate_legal(board).empty());
    EXPECT_EQ(count_legal(board), 0u);
    board.put_piece(D8, BLACK_KING);
    board.put_piece(D1, BLACK_KING);
    EXPECT_TRUE(generate_legal(board).empty());

    Board empty = Board::empty();
    EXPECT_EQ(write_fen(empty), "8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_TRUE(generate_legal(empty).empty());
    EXPECT_FALSE(is_stalemate(empty));
}

TEST(Board, KingsAreNeverCaptured) {
    // Black to move while White's king stands in check: an unplayable position must not lose a king.
    Board board = testing::board_from("4k3/8/8/8/8/8/8/r3K3 w - - 0 1", FenMode::TOLERANT);
    board.set_side_to_move(BLACK);
    for (const Move m : generate_legal(board)) EXPECT_NE(m.to(), E1) << to_uci(m);
}

}  // namespace
}  // namespace kx::chess
