#include "core/game/game_pgn.h"

#include <stdexcept>

#include "core/chess/fen.h"
#include "core/chess/pgn_writer.h"
#include "core/chess/uci_move.h"

namespace kx {

namespace {

constexpr const char* UNFINISHED = "*";

std::string _win_for(chess::Color side) { return side == chess::WHITE ? "1-0" : "0-1"; }

}  // namespace

std::string game_result(const ChessGame& game, chess::Color user_side) {
    if (!game.game_over) return UNFINISHED;
    switch (game.status) {
        case GameStatus::checkmate:
            return _win_for(~game.board.side_to_move());
        case GameStatus::resigned:
            return _win_for(~user_side);
        case GameStatus::white_time_expired:
            return _win_for(chess::BLACK);
        case GameStatus::black_time_expired:
            return _win_for(chess::WHITE);
        case GameStatus::stalemate:
        case GameStatus::insufficient_material:
        case GameStatus::seventy_five_moves:
        case GameStatus::fifty_moves:
        case GameStatus::repetition:
            return "1/2-1/2";
        case GameStatus::ready:
        case GameStatus::new_game:
        case GameStatus::playing:
        case GameStatus::position_ready:
            break;
    }
    return UNFINISHED;
}

std::string game_pgn_text(const GamePgnSource& source) {
    const ChessGame& game = source.game;
    chess::PgnGame pgn;
    for (const auto& [name, value] : source.headers) pgn.set_tag(name, value);
    if (source.time_control && !pgn.tag("TimeControl")) pgn.set_tag("TimeControl", *source.time_control);
    const std::string result = game_result(game, source.user_side);
    if (result != UNFINISHED) pgn.set_tag("Result", result);

    auto start = chess::read_fen(game.initial_fen);
    if (!start) throw std::invalid_argument("Illegal start position: " + start.error);
    pgn.start = *start.value;
    chess::Board board = pgn.start;
    for (const std::string& text : game.move_history) {
        const auto move = chess::parse_uci_move(board, text);
        if (!move) throw std::invalid_argument("Illegal move in game history: " + text);
        pgn.moves.push_back(*move);
        board.make_move(*move);
    }
    return chess::write_pgn(pgn) + "\n";
}

}  // namespace kx
