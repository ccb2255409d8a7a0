#include "tools/quellon_tuner/position_set.h"

#include "core/chess/epd.h"
#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/pgn_reader.h"
#include "engines/quellon/move_ordering.h"

namespace kx::quellon::tuner {

namespace {

// bench/openings.pgn plays five moves a side; the engines' own play starts after them.
constexpr int FIRST_SAMPLED_PLY = 12;
constexpr std::string_view RESULT_OPCODE = " c9 \"";

double white_score(std::string_view result) { return result == "1-0" ? 1.0 : result == "0-1" ? 0.0 : 0.5; }

bool is_decided(std::string_view result) { return result == "1-0" || result == "0-1" || result == "1/2-1/2"; }

std::string epd_fields(const chess::Board& board) {
    const std::string fen = chess::write_fen(board);
    int spaces = 0;
    for (std::size_t i = 0; i < fen.size(); ++i)
        if (fen[i] == ' ' && ++spaces == 4) return fen.substr(0, i);
    return fen;
}

}  // namespace

std::string write_labelled_position(const chess::Board& board, std::string_view result) {
    return epd_fields(board) + std::string(RESULT_OPCODE) + std::string(result) + "\";";
}

chess::Parsed<LabelledPosition> read_labelled_position(std::string_view line) {
    using Result = chess::Parsed<LabelledPosition>;
    const std::size_t opcode = line.find(RESULT_OPCODE);
    if (opcode == std::string_view::npos) return Result::fail("No result (c9) in: " + std::string(line));
    const std::size_t first = opcode + RESULT_OPCODE.size();
    const std::size_t close = line.find('"', first);
    const std::string_view result = line.substr(first, close == std::string_view::npos ? 0 : close - first);
    if (!is_decided(result)) return Result::fail("Not a game result: \"" + std::string(result) + "\"");
    chess::Parsed<chess::Board> board = chess::read_epd(line.substr(0, opcode));
    if (!board) return Result::fail(board.error);
    if (!board.value->has_one_king_each()) return Result::fail("Not one king each: " + std::string(line));
    return Result::ok({*board.value, white_score(result)});
}

bool is_quiet_sample(const chess::Board& board, chess::Move played, int ply) {
    if (ply < FIRST_SAMPLED_PLY || board.in_check() || is_tactical(board, played)) return false;
    for (const chess::Move m : chess::generate_legal(board))
        if (is_tactical(board, m) && see_at_least(board, m, 1)) return false;
    return true;
}

void QuietPositionCollector::add_games(std::string_view pgn_text) {
    for (const chess::PgnGame& game : chess::read_pgn_games(pgn_text)) {
        if (!game.error.empty() || !is_decided(game.result)) continue;
        ++games_used_;
        chess::Board board = game.start;
        for (std::size_t ply = 0; ply < game.moves.size(); ++ply) {
            const chess::Move m = game.moves[ply];
            if (is_quiet_sample(board, m, int(ply)) && seen_.insert(board.key()).second)
                lines_.push_back(write_labelled_position(board, game.result));
            board.make_move(m);
        }
    }
}

}  // namespace kx::quellon::tuner
