#include "core/engine/uci_commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"

namespace kx {

namespace {

std::vector<std::string_view> _fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string_view::npos) return fields;
        const std::size_t end = text.find(' ', at);
        fields.push_back(text.substr(at, end - at));
        if (end == std::string_view::npos) return fields;
        at = end;
    }
}

// The position the game reaches; nothing when its start or a move cannot be read.
std::optional<chess::Board> _replay(const GameHistory& history) {
    auto board = chess::read_fen(history.start_fen);
    if (!board) return std::nullopt;
    for (const std::string& text : history.moves) {
        const auto move = chess::parse_uci_move(*board.value, text);
        if (!move) return std::nullopt;
        board.value->make_move(*move);
    }
    return board.value;
}

// Placement, side to move and castling rights: what makes two positions the same game state.
bool _same_position(const chess::Board& a, const chess::Board& b) {
    for (const chess::Color color : {chess::WHITE, chess::BLACK}) {
        for (int type = chess::PAWN; type <= chess::KING; ++type) {
            const auto piece_type = static_cast<chess::PieceType>(type);
            if (a.pieces(color, piece_type) != b.pieces(color, piece_type)) return false;
        }
    }
    return a.side_to_move() == b.side_to_move() && a.castling_rights() == b.castling_rights();
}

std::string _whole(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

SearchKind SearchLimits::kind() const {
    if (own_pace) return SearchKind::own_pace;
    if (depth) return SearchKind::depth;
    if (clock) return SearchKind::clock;
    return SearchKind::movetime;
}

std::string position_command(std::string_view fen, const std::optional<GameHistory>& history) {
    if (history) {
        const auto reached = _replay(*history);
        const auto wanted = chess::read_fen(fen, chess::FenMode::TOLERANT);
        if (reached && wanted && _same_position(*reached, *wanted.value)) {
            std::string command = history->start_fen == chess::START_FEN ? std::string("position startpos")
                                                                           : "position fen " + history->start_fen;
            if (!history->moves.empty()) command += " moves";
            for (const std::string& move : history->moves) command += " " + move;
            return command;
        }
    }
    return "position fen " + std::string(fen);
}

std::string go_command(const SearchLimits& limits) {
    switch (limits.kind()) {
        case SearchKind::own_pace:
            return "go infinite";
        case SearchKind::depth:
            return "go depth " + std::to_string(*limits.depth);
        case SearchKind::clock: {
            const SearchClock& clock = *limits.clock;
            std::string command = "go wtime " + _whole(clock.wtime) + " btime " + _whole(clock.btime);
            const std::pair<const char*, const std::optional<double>*> extras[] = {
                {"winc", &clock.winc}, {"binc", &clock.binc}, {"movestogo", &clock.movestogo}};
            for (const auto& [name, value] : extras) {
                if (*value && **value != 0) command += std::string(" ") + name + " " + _whole(**value);
            }
            return command;
        }
        case SearchKind::movetime:
            break;
    }
    return "go movetime " + std::to_string(limits.movetime_ms);
}

double search_timeout_s(const SearchLimits& limits, std::string_view fen) {
    switch (limits.kind()) {
        case SearchKind::own_pace:
            return OWN_PACE_TIMEOUT_S;
        case SearchKind::depth:
            return std::clamp(15.0 * *limits.depth, 30.0, 300.0);
        case SearchKind::clock: {
            const auto fields = _fields(fen);
            const bool white = fields.size() < 2 || fields[1] == "w";
            const double remaining_ms = white ? limits.clock->wtime : limits.clock->btime;
            return std::max(remaining_ms / 1000.0 + 1.0, 1.0);
        }
        case SearchKind::movetime:
            break;
    }
    return std::max(limits.movetime_ms / 1000.0 + 5.0, 10.0);
}

}  // namespace kx
