#pragma once
// Position setup on the console's board: a piece chosen from the palette is put on an empty square,
// a piece is dragged to another square (replacing what stood there) or removed with the eraser or a
// right press; a position can be set from text (FEN or EPD), castling rights, the side to move and the
// user's colour chosen; START begins a game from the board against the engine and CANCEL puts the game
// back as it was. The board edited is the session's own game board.
//
// After every change the castling rights are cleaned (a right stays only with king and rook at home),
// the last move is cleared, and the session reports a redraw followed by the change's status text.
// User-interface thread only; the session must outlive the controller.

#include <optional>
#include <string>
#include <string_view>

#include "core/chess/board.h"
#include "core/chess/types.h"

namespace kx {

class GameSession;

inline constexpr std::string_view SETUP_ILLEGAL_POSITION_TEXT =
    "The position is not legal. Include exactly one king for each side and correct the board before starting "
    "play.";

// The rook's corner of a castling right: h1 or a1 for White, h8 or a8 for Black.
[[nodiscard]] chess::Square castling_square(chess::Color colour, bool king_side);
// The king on e1 (e8) and the rook of that colour on its corner.
[[nodiscard]] bool castling_possible(const chess::Board& board, chess::Color colour, bool king_side);
// A piece as the palette names it: "WHITE KNIGHT".
[[nodiscard]] std::string setup_piece_label(chess::Piece piece);

class PositionSetup {
public:
    explicit PositionSetup(GameSession& session);

    // SETUP: nothing when setup is on. No piece chosen; YOU PLAY starts at the user's colour.
    void enter();
    [[nodiscard]] bool active() const;

    // The board's mouse events while setup is on.
    void left_press(chess::Square square);
    void left_release(std::optional<chess::Square> square);
    void right_press(chess::Square square);

    // The palette's keys.
    void select_piece(chess::Piece piece);
    void select_erase();
    void clear_board();
    void restore_start_position();
    // The first position of `text` replaces the board, `source` naming it in the status line ("FEN
    // SET", a file name ...). The parser's message when there is none; the board then stays.
    [[nodiscard]] std::optional<std::string> set_position_text(std::string_view text, std::string_view source);
    // A right is set only when it is possible; switching one off always clears it.
    void set_castling(chess::Color colour, bool king_side, bool on);
    void set_turn(chess::Color side);
    void set_human_side(chess::Color side);

    // START: false (setup goes on) when the position cannot be played; the caller shows why and puts
    // the engine control and the clock in force before.
    [[nodiscard]] bool position_playable() const;
    bool commit();
    void cancel();

    [[nodiscard]] std::string fen() const;
    [[nodiscard]] const chess::Board& board() const;
    [[nodiscard]] chess::Color human_side() const { return human_side_; }
    [[nodiscard]] chess::Piece chosen_piece() const { return chosen_piece_; }
    [[nodiscard]] bool erasing() const { return erasing_; }
    [[nodiscard]] std::optional<chess::Square> drag_square() const { return drag_square_; }

private:
    void _edited(std::string_view status = {});

    GameSession& session_;
    chess::Piece chosen_piece_ = chess::NO_PIECE;
    bool erasing_ = false;
    std::optional<chess::Square> drag_square_;
    chess::Color human_side_ = chess::WHITE;
};

}  // namespace kx
