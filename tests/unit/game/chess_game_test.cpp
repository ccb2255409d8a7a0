/*
 * Exercises ChessGame, which keeps a board, the move lists in UCI and SAN notation, the last move,
 * the status and the game-over flag in step. Moves enter as separate squares through
 * make_human_move or as one UCI text through make_engine_move, and take_back removes the latest.
 * The helpers set up a position, play a series of moves and copy the state for comparison. Several
 * tests write the public fields directly to reach states such as an expired clock or a board
 * without its moves.
 */
#include "core/game/chess_game.h"

#include <gtest/gtest.h>

#include "core/chess/fen.h"

namespace kx {
namespace {

using chess::FenMode;
using chess::read_fen;

// A snapshot of every field, to show that a refusal changes nothing.
struct Snapshot {
    std::string fen, initial_fen;
    GameStatus status;
    std::vector<std::string> moves, sans;
    std::optional<chess::Move> last_move;
    bool game_over;
    // The number of moves held by the board, since two boards with equal FEN can differ in what
    // they are able to undo.
    std::size_t stack;
    // The defaulted comparison covers each member, so a field added here is compared as soon as
    // snapshot() fills it.
    bool operator==(const Snapshot&) const = default;
};
// The values are matched to Snapshot's members by position, so both orders must change together.
Snapshot snapshot(const ChessGame& g) {
    return {g.fen(),       g.initial_fen, g.status,    g.move_history,
            g.san_history, g.last_move,   g.game_over, g.board.move_stack_size()};
}

// reset() comes first because it puts the start position back and clears the histories.
// initial_fen is then read from the new board, so that the recorded start agrees with it.
void set_position(ChessGame& game, const char* fen) {
    game.reset();
    game.board = *read_fen(fen, FenMode::TOLERANT).value;
    game.initial_fen = game.fen();
}

// ASSERT_TRUE needs a function returning void, and a failure leaves just this helper: the calling
// test goes on.
void play(ChessGame& game, std::initializer_list<const char*> moves) {
    for (const char* m : moves) ASSERT_TRUE(game.make_engine_move(m)) << m;
}

TEST(ChessGame, CreationAndReset) {
    ChessGame game;
    EXPECT_EQ(game_status_text(game.status), "Ready");
    EXPECT_EQ(game.initial_fen, chess::START_FEN);
    EXPECT_EQ(game.fen(), chess::START_FEN);
    EXPECT_FALSE(game.last_move);
    play(game, {"e2e4"});
    // Set by hand, so that the check below shows reset() clearing the flag and not merely finding
    // it false.
    game.game_over = true;
    game.reset();
    EXPECT_EQ(game_status_text(game.status), "New game");
    EXPECT_FALSE(game.game_over);
    EXPECT_TRUE(game.move_history.empty() && game.san_history.empty());
    EXPECT_FALSE(game.last_move);
    EXPECT_EQ(game.fen(), chess::START_FEN);
}

TEST(ChessGame, MovesAreRecordedInBothNotations) {
    ChessGame game;
    EXPECT_TRUE(game.make_human_move("g1", "f3", ""));
    EXPECT_TRUE(game.make_engine_move("e7e5"));
    EXPECT_TRUE(game.make_human_move("f3", "e5", ""));
    EXPECT_EQ(game.move_history, (std::vector<std::string>{"g1f3", "e7e5", "f3e5"}));
    EXPECT_EQ(game.san_history, (std::vector<std::string>{"Nf3", "e5", "Nxe5"}));
    EXPECT_EQ(game.last_move, chess::Move::normal(chess::F3, chess::E5));
    EXPECT_EQ(game_status_text(game.status), "Playing");
    EXPECT_FALSE(game.game_over);
}

TEST(ChessGame, RefusalsChangeNothing) {
    ChessGame game;
    play(game, {"e2e4", "e7e5"});
    const Snapshot before = snapshot(game);
    // White is to move with pawns on e4 and e5. That makes e2e4 start from an empty square and
    // e4e5 run into a pawn. A trailing space or a promotion letter on a knight move is refused
    // too, not ignored.
    for (const char* text : {"", "0000", "(none)", "e2e4", "e1e3", "e4e5", "xyz", "e2e4 ", "g1f3q"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(game.make_engine_move(text));
        EXPECT_EQ(snapshot(game), before);
    }
    struct HumanMove {
        const char* from;
        const char* to;
        const char* promotion;
    };
    // In turn: a blocked pawn, a promotion piece for a knight, a square off the board, an empty
    // target and an unknown promotion letter.
    for (const HumanMove m : {HumanMove{"e4", "e5", ""}, HumanMove{"g1", "f3", "q"}, HumanMove{"z1", "f3", ""},
                              HumanMove{"g1", "", ""}, HumanMove{"g1", "f3", "x"}}) {
        SCOPED_TRACE(std::string(m.from) + m.to + m.promotion);
        EXPECT_FALSE(game.make_human_move(m.from, m.to, m.promotion));
        EXPECT_EQ(snapshot(game), before);
    }
}

TEST(ChessGame, PromotionNeedsItsPiece) {
    ChessGame game;
    set_position(game, "8/4P3/8/8/8/2k5/8/K7 w - - 0 1");
    EXPECT_FALSE(game.make_human_move("e7", "e8", ""));
    EXPECT_TRUE(game.make_human_move("e7", "e8", "q"));
    EXPECT_EQ(game.san_history.back(), "e8=Q");
    EXPECT_EQ(game.move_history.back(), "e7e8q");

    // With the king on a8 the new queen gives check along the empty eighth rank, so the SAN gains
    // a plus that the first position does not have.
    set_position(game, "k7/4P3/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(game.make_human_move("e7", "e8", "q"));
    EXPECT_EQ(game.san_history.back(), "e8=Q+");
}

TEST(ChessGame, CheckmateAndTakingItBack) {
    ChessGame game;
    play(game, {"f2f3", "e7e5", "g2g4", "d8h4"});
    EXPECT_EQ(game_status_text(game.status), "Checkmate");
    EXPECT_TRUE(game.game_over);
    EXPECT_EQ(game.san_history.back(), "Qh4#");
    EXPECT_EQ(game.board.side_to_move(), chess::WHITE);  // the loser is to move
    EXPECT_FALSE(game.make_human_move("e2", "e4", ""));

    EXPECT_TRUE(game.take_back());
    EXPECT_EQ(game_status_text(game.status), "Playing");
    EXPECT_FALSE(game.game_over);
    // last_move is emptied, not set back to the previous move, although three moves remain in the
    // lists.
    EXPECT_FALSE(game.last_move);
    EXPECT_EQ(game.move_history.size(), 3u);
    EXPECT_EQ(game.san_history.size(), 3u);
    // The en passant field is "-" after g2g4 because no black pawn stands where it could capture
    // on g3.
    EXPECT_EQ(game.fen(), "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2");
}

TEST(ChessGame, TakeBackOnAnEmptyGame) {
    ChessGame game;
    EXPECT_FALSE(game.take_back());
    EXPECT_EQ(game_status_text(game.status), "Ready");
}

TEST(ChessGame, TakeBackRebuildsABoardHandedInWithoutMoves) {
    ChessGame game;
    play(game, {"e2e4", "e7e5", "g1f3"});
    game.board = *read_fen(game.fen()).value;  // as a replay or a load hands a bare board in
    EXPECT_TRUE(game.take_back());
    EXPECT_EQ(game.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    // Two moves on the stack show that e2e4 and e7e5 were played again, not just that the position
    // was restored.
    EXPECT_EQ(game.board.move_stack_size(), 2u);

    // A replayed board that shows only the first move: taking back the game's last move rebuilds it.
    game.board = chess::Board();
    // The board now holds one move while the game's lists hold two. Undoing on this board would
    // give the start position; the right result is the position after e2e4.
    game.board.make_move(chess::Move::normal(chess::E2, chess::E4));
    EXPECT_TRUE(game.take_back());
    EXPECT_EQ(game.fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(game.move_history, std::vector<std::string>{"e2e4"});
}

TEST(ChessGame, AnEngineMoveIsRefusedOnceTheGameIsOver) {
    ChessGame game;
    play(game, {"e2e4"});
    game.game_over = true;
    game.status = GameStatus::black_time_expired;
    const Snapshot before = snapshot(game);
    // e7e5 is legal here, so the refusal comes from the game being over, not from the position.
    EXPECT_FALSE(game.make_engine_move("e7e5"));
    EXPECT_EQ(snapshot(game), before);
    // A resigned or timed-out game goes on after a take-back when the position allows it.
    EXPECT_TRUE(game.take_back());
    EXPECT_FALSE(game.game_over);
    EXPECT_EQ(game_status_text(game.status), "Playing");
}

TEST(ChessGame, DrawsThatEndTheGame) {
    ChessGame game;
    set_position(game, "8/8/4k3/8/8/8/3r4/3K4 w - - 0 1");
    // The king takes the rook and leaves two bare kings.
    EXPECT_TRUE(game.make_human_move("d1", "d2", ""));
    EXPECT_EQ(game_status_text(game.status), "Draw by insufficient material");
    EXPECT_TRUE(game.game_over);

    set_position(game, "7k/8/6Q1/8/8/8/8/K7 w - - 0 1");
    // From f7 the queen covers g8, g7 and h7 without attacking h8, so the black king has no move
    // and is not in check.
    EXPECT_TRUE(game.make_human_move("g6", "f7", ""));
    EXPECT_EQ(game_status_text(game.status), "Stalemate");

    // The halfmove clock stands at 149, and the quiet rook move makes it 150, which is 75 moves by
    // each side.
    set_position(game, "8/8/4k3/8/8/8/4R3/4K3 w - - 149 90");
    EXPECT_TRUE(game.make_human_move("e2", "a2", ""));
    EXPECT_EQ(game_status_text(game.status), "Draw by 75-move rule");
}

TEST(ChessGame, FifthRepetitionEndsTheGameThirdAndFourthDoNot) {
    ChessGame game;
    // The count begins at 2 because the start position is itself the first occurrence. Each round
    // of four knight moves brings it back once, so the fourth round reaches the fifth occurrence.
    for (int occurrence = 2; occurrence <= 5; ++occurrence) {
        play(game, {"g1f3", "g8f6", "f3g1", "f6g8"});
        SCOPED_TRACE(occurrence);
        EXPECT_EQ(game_status_text(game.status), occurrence < 5 ? "Playing" : "Draw by repetition");
        EXPECT_EQ(game.game_over, occurrence == 5);
    }
}

TEST(ChessGame, SelectableSquares) {
    ChessGame game;
    EXPECT_TRUE(game.is_square_selectable("e2"));
    EXPECT_TRUE(game.is_square_selectable("g1"));
    // White's king is the mover's own piece but has no legal move at the start. The squares below
    // fail as an opposing pawn, an empty square and texts that name no square.
    EXPECT_FALSE(game.is_square_selectable("e1"));
    EXPECT_FALSE(game.is_square_selectable("e7"));
    EXPECT_FALSE(game.is_square_selectable("e4"));
    EXPECT_FALSE(game.is_square_selectable("z9"));
    EXPECT_FALSE(game.is_square_selectable(""));
}

}  // namespace
}  // namespace kx
