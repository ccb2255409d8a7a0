#pragma once
// The commands that start a search: "position" from a game history, "go" for each kind of
// search, and how long a search may take before the adapter stops it.
//
// Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr double OWN_PACE_TIMEOUT_S = 3600.0;

// Milliseconds; fractions are cut off when sent.
struct SearchClock {
    double wtime = 0;
    double btime = 0;
    std::optional<double> winc{};
    std::optional<double> binc{};
    std::optional<double> movestogo{};
};

enum class SearchKind { own_pace, depth, clock, movetime };

// Exactly one kind applies: own pace, else a depth, else a clock, else the time per move.
struct SearchLimits {
    int movetime_ms = 250;
    std::optional<int> depth{};
    std::optional<SearchClock> clock{};
    bool own_pace = false;

    [[nodiscard]] SearchKind kind() const;
};

// The game a position belongs to: its start and the moves since, in UCI notation.
struct GameHistory {
    std::string start_fen;
    std::vector<std::string> moves;
};

// "position startpos|fen <start> moves ..." when the history, played from its start, leads to
// `fen` (placement, side to move and castling rights agree), so the engine sees repetitions;
// else, and whenever the start or a move cannot be read, "position fen <fen>".
[[nodiscard]] std::string position_command(std::string_view fen, const std::optional<GameHistory>& history);

[[nodiscard]] std::string go_command(const SearchLimits& limits);

// Seconds after "go" at which the adapter sends "stop" itself. The clock's mover is read from
// the FEN's second field ("w" when it is missing).
[[nodiscard]] double search_timeout_s(const SearchLimits& limits, std::string_view fen);

}  // namespace kx
