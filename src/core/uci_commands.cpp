#include "core/uci_commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Placement, side to move and castling rights: what makes two positions the same game state.
bool _same_position(std::string_view a, std::string_view b) {
    const auto first = _fields(a), second = _fields(b);
    if (first.size() < 3 || second.size() < 3) return false;
    return std::equal(first.begin(), first.begin() + 3, second.begin());
}

std::string _whole(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

SearchKind SearchLimits::kind() const {
    if (own_pace) return SearchKind::own_pace;
    if (depth) return SearchKind::depth;
    if (clock) return SearchKind::clock;
    return SearchKind::movetime;
}

std::string position_command(std::string_view fen, const std::optional<GameHistory>& history,
                             const GameReplay& replay) {
    if (history && replay) {
        const auto reached = replay(history->start_fen, history->moves);
        if (reached && _same_position(*reached, fen)) {
            std::string command = history->start_fen == STANDARD_START_FEN
                                      ? std::string("position startpos")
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
