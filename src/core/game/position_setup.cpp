/*
 * Edits the session's game board in place while setup is on. enter switches the session to setup,
 * mouse and palette calls change the board, and commit or cancel leaves again. Each board change
 * ends in _edited, which tidies the castling rights before the session is told. Only the chosen
 * tool, the drag's origin and the user's colour are kept here; the pieces, the rights and the side
 * to move live in the session's board.
 */
#include "core/game/position_setup.h"

#include <array>

#include "core/chess/epd.h"
#include "core/chess/fen.h"
#include "core/game/game_session.h"

namespace kx {

namespace {

// Indexed by chess::type_of, so the order must follow the numbering of the piece types with the
// pawn at 0. An empty square has no entry.
constexpr std::array<const char*, 6> PIECE_NAMES = {"PAWN", "KNIGHT", "BISHOP", "ROOK", "QUEEN", "KING"};

std::string _colour_name(chess::Color colour) { return colour == chess::WHITE ? "WHITE" : "BLACK"; }

// The castling field of the board's FEN: "KQkq", "-" ...
std::string _castling_field(const chess::Board& board) {
    // FEN fields are parted by single spaces and castling is the third. In "... w KQkq - 0 1"
    // second is the space after "w" and third the one after "KQkq", so the length third - second -
    // 1 is 4.
    const std::string fen = chess::write_fen(board);
    const auto first = fen.find(' ');
    const auto second = fen.find(' ', first + 1);
    const auto third = fen.find(' ', second + 1);
    return fen.substr(second + 1, third - second - 1);
}

}  // namespace

chess::Square castling_square(chess::Color colour, bool king_side) {
    return chess::relative_square(colour, king_side ? chess::H1 : chess::A1);
}

bool castling_possible(const chess::Board& board, chess::Color colour, bool king_side) {
    // Only the present squares count, as a board put together by hand has no moves that could have
    // lost the right.
    return board.piece_on(chess::relative_square(colour, chess::E1)) == chess::make_piece(colour, chess::KING) &&
           board.piece_on(castling_square(colour, king_side)) == chess::make_piece(colour, chess::ROOK);
}

std::string setup_piece_label(chess::Piece piece) {
    return _colour_name(chess::color_of(piece)) + " " + PIECE_NAMES[chess::type_of(piece)];
}

PositionSetup::PositionSetup(GameSession& session) : session_(session) {}

bool PositionSetup::active() const { return session_.in_setup(); }

const chess::Board& PositionSetup::board() const { return session_.game().board; }

std::string PositionSetup::fen() const { return chess::write_fen(board()); }

void PositionSetup::enter() {
    // Entering twice would reset the tool and the colour the user has already chosen.
    if (active()) return;
    session_.enter_setup();
    chosen_piece_ = chess::NO_PIECE;
    erasing_ = false;
    drag_square_.reset();
    human_side_ = session_.user_side();
    _edited("POSITION SETUP: DRAG PIECES");
}

void PositionSetup::_edited(std::string_view status) {
    chess::Board& board = session_.setup_board();
    // Has to follow the change of pieces and precede the report to the session. With KQkq set,
    // taking the rook off h1 leaves Qkq.
    board.set_castling_rights(board.castling_rights());  // drops the rights the pieces no longer allow
    session_.setup_edited(status);
}

// ---- The board ----

void PositionSetup::left_press(chess::Square square) {
    if (!active()) return;
    chess::Board& board = session_.setup_board();
    // The eraser comes first, then placing on an empty square, then picking up. With a white
    // knight chosen, a press on empty e4 puts one there, and a second press on e4 starts dragging
    // it instead of placing another.
    if (erasing_) {
        board.remove_piece(square);
        _edited();
    } else if (chosen_piece_ != chess::NO_PIECE && board.piece_on(square) == chess::NO_PIECE) {
        board.put_piece(square, chosen_piece_);
        _edited();
    } else if (board.piece_on(square) != chess::NO_PIECE) {
        drag_square_ = square;
    }
}

void PositionSetup::left_release(std::optional<chess::Square> square) {
    // The origin is cleared whatever happens next, so a release off the board or on the same
    // square leaves the piece in place and no drag pending.
    const auto from = std::exchange(drag_square_, std::nullopt);
    if (!active() || !from || !square || *square == *from) return;
    chess::Board& board = session_.setup_board();
    const chess::Piece piece = board.piece_on(*from);
    board.remove_piece(*from);
    board.put_piece(*square, piece);
    _edited();
}

void PositionSetup::right_press(chess::Square square) {
    if (!active()) return;
    session_.setup_board().remove_piece(square);
    _edited();
}

// ---- The palette ----

void PositionSetup::select_piece(chess::Piece piece) {
    // The two tools exclude each other: choosing a piece ends erasing, and select_erase drops the
    // chosen piece.
    chosen_piece_ = piece;
    erasing_ = false;
    session_.announce("SETUP: PLACE " + setup_piece_label(piece));
}

void PositionSetup::select_erase() {
    chosen_piece_ = chess::NO_PIECE;
    erasing_ = true;
    session_.announce("SETUP: ERASE PIECES");
}

void PositionSetup::clear_board() {
    if (!active()) return;
    session_.setup_board() = chess::Board::empty();
    _edited("POSITION SETUP: EMPTY BOARD");
}

void PositionSetup::restore_start_position() {
    if (!active()) return;
    session_.setup_board() = chess::Board();
    _edited("SETUP: START POSITION");
}

std::optional<std::string> PositionSetup::set_position_text(std::string_view text, std::string_view source) {
    if (!active()) return std::nullopt;
    // Parsed in full before the board is touched, so a bad text changes nothing. An empty return
    // means success, but also that setup was not on.
    auto position = chess::parse_position_text(text);
    if (!position) return position.error;
    session_.setup_board() = std::move(*position.value);
    _edited("POSITION SETUP: " + std::string(source));
    return std::nullopt;
}

void PositionSetup::set_castling(chess::Color colour, bool king_side, bool on) {
    if (!active()) return;
    chess::Board& board = session_.setup_board();
    const chess::CastlingRights right = chess::castling_right(colour, king_side);
    // A request for an impossible right turns into clearing it, so asking for White's king side
    // without a rook on h1 removes that right.
    if (on && !castling_possible(board, colour, king_side)) on = false;
    board.set_castling_rights(on ? board.castling_rights() | right : board.castling_rights() & ~right);
    _edited("POSITION SETUP: CASTLING " + _castling_field(board));
}

void PositionSetup::set_turn(chess::Color side) {
    if (!active()) return;
    session_.setup_board().set_side_to_move(side);
    _edited("SETUP: " + _colour_name(side) + " TO MOVE");
}

void PositionSetup::set_human_side(chess::Color side) {
    // Works outside setup too. The colour goes to the session at once and is also kept here for
    // commit.
    human_side_ = side;
    session_.set_user_side(side);
    session_.announce("SETUP: PLAYING AS " + _colour_name(side));
}

// ---- Leaving ----

bool PositionSetup::position_playable() const { return board().is_valid(); }

bool PositionSetup::commit() {
    // A refused commit leaves setup and its state as they were, so the user can go on correcting
    // the board.
    if (!session_.commit_setup(human_side_)) return false;
    drag_square_.reset();
    return true;
}

void PositionSetup::cancel() {
    // The palette choice may stay, since enter resets it next time.
    drag_square_.reset();
    session_.cancel_setup();
}

}  // namespace kx
