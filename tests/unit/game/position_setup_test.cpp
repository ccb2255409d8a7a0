// Position setup on the session's own board: editing with the mouse, castling rights that follow the
// pieces, positions from text, and the two ways out (START and CANCEL), with the game before setup
// kept whole. The session has no engine here: nothing is asked of one.

#include "core/game/position_setup.h"

#include <gtest/gtest.h>

#include "core/chess/fen.h"
#include "core/chess/pgn_reader.h"
#include "core/game/game_session.h"

namespace kx {
namespace {

using namespace chess;

// Kings and rooks on their home squares with all four rights, so each right can be lost or set on
// its own.
constexpr const char* KINGS_AND_ROOKS = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// Keeps only the first FEN field, so side to move, castling rights and counters do not affect a
// comparison.
std::string placement(const Board& board) {
    const std::string fen = write_fen(board);
    return fen.substr(0, fen.find(' '));
}

class Setup : public ::testing::Test {
protected:
    // Human against human lets a test play the moves of both sides itself, without waiting for an
    // engine.
    void SetUp() override {
        session.set_play_mode(PlayMode::human_vs_human);
        session.new_game(WHITE);
    }
    // The last status the session reported.
    std::string status() {
        // Stays empty if no status was among the events, so a missing message fails the comparison
        // with the expected text.
        std::string last;
        for (const SessionEvent& event : session.take_events())
            if (event.kind == SessionEvent::Kind::status) last = event.text;
        return last;
    }
    // A failed assertion here leaves only this helper; the calling test records the failure and
    // runs on.
    void play(Square from, Square to) { ASSERT_TRUE(session.human_move(from, to, "")); }

    GameSession session{SessionEngine{}, std::nullopt};
    // Declared after the session because it is built from it: members are constructed in this
    // order and destroyed in reverse.
    PositionSetup setup{session};
};

TEST_F(Setup, TheMouseEditsTheBoard) {
    // One mouse or palette action. The defaults fill what an action does not use, so a choose step
    // names A1 only to reach the piece after it.
    struct Step {
        enum Kind { choose, erase, press, release, release_off_board, right } kind;
        Square square = A1;
        Piece piece = NO_PIECE;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* placement;
    };
    // Each row starts from the initial position. Dragging d1 to d8, for instance, leaves a gap on
    // d1 and a white queen where the black one stood. In the last row the right press removes the
    // h8 rook although a black queen is chosen, so it does not place the piece.
    const Case cases[] = {
        {"a chosen piece goes on an empty square",
         {{Step::choose, A1, WHITE_KNIGHT}, {Step::press, E4}},
         "rnbqkbnr/pppppppp/8/8/4N3/8/PPPPPPPP/RNBQKBNR"},
        {"a chosen piece on an occupied square drags the piece there instead",
         {{Step::choose, A1, WHITE_KNIGHT}, {Step::press, D2}, {Step::release, D4}},
         "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR"},
        {"a drag replaces what stood on the target",
         {{Step::press, D1}, {Step::release, D8}},
         "rnbQkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR"},
        {"a drag dropped off the board leaves the piece",
         {{Step::press, D1}, {Step::release_off_board}},
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        {"a drag dropped on its own square leaves the piece",
         {{Step::press, D1}, {Step::release, D1}},
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        {"a press on an empty square without a piece drags nothing",
         {{Step::press, E4}, {Step::release, E5}},
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        {"the eraser and a right press remove pieces",
         {{Step::erase}, {Step::press, A1}, {Step::choose, A1, BLACK_QUEEN}, {Step::right, H8}},
         "rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/1NBQKBNR"},
    };
    for (const Case& c : cases) {
        // A new game before entering gives every row the same board, whatever the row before it
        // did.
        session.new_game(WHITE);
        setup.enter();
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::choose: setup.select_piece(step.piece); break;
                case Step::erase: setup.select_erase(); break;
                case Step::press: setup.left_press(step.square); break;
                case Step::release: setup.left_release(step.square); break;
                // No square stands for a release outside the board.
                case Step::release_off_board: setup.left_release(std::nullopt); break;
                case Step::right: setup.right_press(step.square); break;
            }
        }
        // Read before cancel, which would put the game's own board back.
        EXPECT_EQ(placement(setup.board()), c.placement) << c.name;
        // Holds for the first row too, which has no release: placing a piece on an empty square
        // starts no drag.
        EXPECT_FALSE(setup.drag_square()) << c.name << ": a release ends the drag";
        setup.cancel();
    }
}

TEST_F(Setup, CastlingRightsFollowThePieces) {
    setup.enter();
    // The return value is an error text, so an empty one means the position was taken.
    ASSERT_FALSE(setup.set_position_text(KINGS_AND_ROOKS, "FEN SET"));
    setup.right_press(H1);
    EXPECT_FALSE(castling_possible(setup.board(), WHITE, true));
    EXPECT_EQ(setup.board().castling_rights(), WHITE_QUEEN_SIDE | BLACK_KING_SIDE | BLACK_QUEEN_SIDE)
        << "removing the h1 rook clears White's king-side right";

    // The second argument picks the wing, true for the king side, and the third switches the right
    // on or off. With no rook on h1 the request changes nothing, and the status lists the rights
    // that remain.
    setup.set_castling(WHITE, true, true);
    EXPECT_EQ(status(), "POSITION SETUP: CASTLING Qkq") << "an impossible right is not set";
    // Switches off Black's queen side only, so Qkq becomes Qk.
    setup.set_castling(BLACK, false, false);
    EXPECT_EQ(status(), "POSITION SETUP: CASTLING Qk");
    setup.select_piece(WHITE_ROOK);
    setup.left_press(H1);
    EXPECT_FALSE(setup.board().castling_rights() & WHITE_KING_SIDE) << "a rook put back does not bring the right back";
    // The same request as before now succeeds, because king and rook are both at home again.
    setup.set_castling(WHITE, true, true);
    EXPECT_TRUE(setup.board().castling_rights() & WHITE_KING_SIDE);
    // Names the rook's home square for a side and wing: a8 for Black's queen side.
    EXPECT_EQ(castling_square(BLACK, false), A8);
}

TEST_F(Setup, PositionsFromTextAndTheirRefusals) {
    setup.enter();
    EXPECT_FALSE(setup.set_position_text("4k3/8/8/8/8/8/8/4K2R b K - bm Kd7; id \"x\";", "FEN FROM THE CLIPBOARD"));
    EXPECT_EQ(setup.fen(), "4k3/8/8/8/8/8/8/4K2R b K - 0 1") << "an EPD line is taken without its operations";
    EXPECT_EQ(status(), "POSITION SETUP: FEN FROM THE CLIPBOARD");

    // Kept so that the refused text can be shown to change nothing, neither pieces nor turn nor
    // rights.
    const std::string before = setup.fen();
    const auto error = setup.set_position_text("no position here", "FEN SET");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("No FEN or EPD position found"), std::string::npos) << *error;
    EXPECT_EQ(setup.fen(), before) << "a refused text leaves the board";

    setup.clear_board();
    EXPECT_EQ(status(), "POSITION SETUP: EMPTY BOARD");
    EXPECT_EQ(placement(setup.board()), "8/8/8/8/8/8/8/8");
    setup.set_turn(BLACK);
    EXPECT_EQ(status(), "SETUP: BLACK TO MOVE");
    setup.restore_start_position();
    // The whole FEN is compared, so restoring must also undo the empty board's missing rights and
    // the turn just given to Black.
    EXPECT_EQ(setup.fen(), write_fen(Board()));
}

TEST_F(Setup, StartBeginsAGameFromTheBoard) {
    // A loaded game brings headers and a replay, which gives the later checks something that
    // committing must clear.
    session.load_game(read_pgn_games("[White \"A\"]\n\n1. e4 *\n").front());
    setup.enter();
    setup.select_piece(WHITE_KING);
    // A3 is empty, so the press places a second white king instead of starting a drag.
    setup.left_press(A3);
    EXPECT_FALSE(setup.position_playable()) << "two white kings";
    // A refused commit reports false and leaves setup active, so the position can still be
    // corrected, as the next lines do.
    EXPECT_FALSE(setup.commit());
    EXPECT_TRUE(setup.active()) << "setup goes on";

    ASSERT_FALSE(setup.set_position_text("4k3/8/8/8/8/8/8/R3K3 b Q - 0 1", "FEN SET"));
    setup.set_human_side(BLACK);
    ASSERT_TRUE(setup.commit());
    EXPECT_FALSE(setup.active());
    EXPECT_EQ(status(), "BLACK TO MOVE, YOU PLAY BLACK");
    const ChessGame& game = session.game();
    // The position from setup becomes the start of the new game, with no moves before it.
    EXPECT_EQ(game.initial_fen, "4k3/8/8/8/8/8/8/R3K3 b Q - 0 1");
    EXPECT_TRUE(game.move_history.empty());
    EXPECT_FALSE(game.last_move);
    EXPECT_EQ(game.status, GameStatus::position_ready);
    // The fixture began with two human players, so the commit itself switched the mode to play
    // against the engine.
    EXPECT_EQ(session.play_mode(), PlayMode::human_vs_engine);
    EXPECT_TRUE(session.game_headers().empty());
    EXPECT_FALSE(session.replay_position()) << "the replay of the loaded game is over";
}

TEST_F(Setup, ASetUpMateIsOverAtOnce) {
    setup.enter();
    // The queen on b7 gives check, covers a7 and b8, and is guarded by the king on b6, so Black
    // has no move.
    ASSERT_FALSE(setup.set_position_text("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "FEN SET"));
    // A position without legal moves can still be committed; the mate is recognised as the game
    // starts.
    ASSERT_TRUE(setup.commit());
    EXPECT_TRUE(session.game().game_over);
    EXPECT_EQ(session.game().status, GameStatus::checkmate);
    EXPECT_FALSE(session.engine_turn_running()) << "the engine is not asked to move in a mate";
}

TEST_F(Setup, CancelPutsTheGameBackAsItWas) {
    play(E2, E4);
    play(E7, E5);
    // The position after two half-moves, to be compared once setup has been cancelled.
    const std::string fen_before = session.game().fen();
    setup.enter();
    EXPECT_FALSE(session.human_move(G1, F3, "")) << "no moves on an editing board";
    // Must have no effect on the game while setup is active; the full move list after cancel
    // proves it.
    session.take_back();
    setup.clear_board();
    setup.set_turn(BLACK);
    setup.cancel();
    EXPECT_FALSE(setup.active());
    EXPECT_EQ(session.game().fen(), fen_before);
    EXPECT_EQ(session.game().move_history, (std::vector<std::string>{"e2e4", "e7e5"}));
    // The history must work again and not just look right: taking back removes e7e5 and leaves
    // e2e4.
    session.take_back();
    EXPECT_EQ(session.game().move_history, std::vector<std::string>{"e2e4"}) << "TAKEBACK takes back the game's move";
}

TEST_F(Setup, ANewGameEndsSetupAndOpeningAGameCancelsItFirst) {
    play(E2, E4);
    setup.enter();
    setup.clear_board();
    // Starting a game ends setup without putting back the game with e2e4, which cancelling would
    // have restored.
    session.new_game(WHITE);
    EXPECT_FALSE(setup.active());
    EXPECT_EQ(session.game().fen(), write_fen(Board())) << "the new game, not the snapshot";

    setup.enter();
    setup.clear_board();
    const auto games = read_pgn_games("[White \"A\"]\n\n1. d4 d5 *\n");
    ASSERT_EQ(games.size(), 1U);
    // Setup is closed first, so the loaded moves and headers replace the old game and are not
    // overwritten by its return.
    session.load_game(games.front());
    EXPECT_FALSE(setup.active());
    EXPECT_EQ(session.game().move_history, (std::vector<std::string>{"d2d4", "d7d5"}));
    EXPECT_EQ(session.game_headers().at("White"), "A");
}

TEST_F(Setup, YouPlaySetsTheUsersColourAtOnce) {
    setup.enter();
    EXPECT_EQ(setup.human_side(), WHITE) << "preset to the user's colour";
    // Takes effect in the session right away, without waiting for a commit.
    setup.set_human_side(BLACK);
    EXPECT_EQ(session.user_side(), BLACK);
    EXPECT_EQ(status(), "SETUP: PLAYING AS BLACK");
    setup.select_piece(BLACK_KNIGHT);
    EXPECT_EQ(status(), "SETUP: PLACE BLACK KNIGHT");
    setup.select_erase();
    EXPECT_EQ(status(), "SETUP: ERASE PIECES");
}

}  // namespace
}  // namespace kx
