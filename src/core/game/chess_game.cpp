#include "core/game/chess_game.h"

#include "core/chess/fen.h"
#include "core/chess/game_end.h"
#include "core/chess/movegen.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

namespace kx {

std::string_view game_status_text(GameStatus status) {
    switch (status) {
        case GameStatus::ready:
            return "Ready";
        case GameStatus::new_game:
            return "New game";
        case GameStatus::playing:
            return "Playing";
        case GameStatus::checkmate:
            return "Checkmate";
        case GameStatus::stalemate:
            return "Stalemate";
        case GameStatus::insufficient_material:
            return "Draw by insufficient material";
        case GameStatus::seventy_five_moves:
            return "Draw by 75-move rule";
        case GameStatus::fifty_moves:
            return "Draw by 50-move rule";
        case GameStatus::repetition:
            return "Draw by repetition";
        case GameStatus::resigned:
            return "Resigned";
        case GameStatus::white_time_expired:
            return "White time expired";
        case GameStatus::black_time_expired:
            return "Black time expired";
        case GameStatus::position_ready:
            return "Position ready";
    }
    return "Playing";
}

ChessGame::ChessGame() : initial_fen(chess::START_FEN) {}

void ChessGame::reset() {
    board = chess::Board();
    initial_fen = std::string(chess::START_FEN);
    move_history.clear();
    san_history.clear();
    last_move.reset();
    game_over = false;
    status = GameStatus::new_game;
}

bool ChessGame::make(chess::Move m) {
    const std::string uci = chess::to_uci(m);
    std::string san = chess::make_san_move(board, m);
    last_move = m;
    move_history.push_back(uci);
    san_history.push_back(std::move(san));
    refresh_status();
    return true;
}

bool ChessGame::make_human_move(std::string_view from_square, std::string_view to_square, std::string_view promotion) {
    if (game_over) return false;
    const std::string text = std::string(from_square) + std::string(to_square) + std::string(promotion);
    const std::optional<chess::Move> m = chess::parse_uci_move(board, text);
    return m && make(*m);
}

bool ChessGame::make_engine_move(std::string_view uci_move) {
    if (game_over || uci_move.empty()) return false;
    const std::optional<chess::Move> m = chess::parse_uci_move(board, uci_move);
    return m && make(*m);
}

bool ChessGame::take_back() {
    if (move_history.empty()) return false;
    const bool board_in_step = board.move_stack_size() == move_history.size();
    move_history.pop_back();
    san_history.pop_back();
    if (board_in_step) {
        board.unmake_move();
    } else {
        // A board handed in from outside (a loaded or replayed position) does not carry the game's
        // moves: rebuild it from the start.
        chess::Parsed<chess::Board> start = chess::read_fen(initial_fen, chess::FenMode::TOLERANT);
        board = start ? *start.value : chess::Board();
        for (const std::string& uci : move_history) {
            const std::optional<chess::Move> m = chess::parse_uci_move(board, uci);
            if (!m) break;
            board.make_move(*m);
        }
    }
    last_move.reset();
    refresh_status();
    return true;
}

bool ChessGame::is_square_selectable(std::string_view square) const {
    const std::optional<chess::Square> s = chess::parse_square(square);
    if (!s) return false;
    for (const chess::Move m : chess::generate_legal(board))
        if (m.from() == *s) return true;
    return false;
}

std::string ChessGame::fen() const { return chess::write_fen(board); }

void ChessGame::refresh_status() {
    const std::optional<chess::Outcome> end = chess::outcome(board);
    game_over = end.has_value();
    if (!end) {
        status = GameStatus::playing;
        return;
    }
    switch (end->termination) {
        case chess::Termination::CHECKMATE:
            status = GameStatus::checkmate;
            break;
        case chess::Termination::STALEMATE:
            status = GameStatus::stalemate;
            break;
        case chess::Termination::INSUFFICIENT_MATERIAL:
            status = GameStatus::insufficient_material;
            break;
        case chess::Termination::SEVENTYFIVE_MOVES:
            status = GameStatus::seventy_five_moves;
            break;
        default:
            status = GameStatus::repetition;
            break;
    }
}

}  // namespace kx
