#pragma once
// The commands that start a search: "position" from a game history, "go" for each kind of
// search, and how long a search may take before the adapter stops it.
//
// Pure functions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr std::string_view STANDARD_START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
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

// The FEN reached by playing `moves` from `start_fen`; nullopt when the start or a move
// cannot be read. Supplied by the chess rules.
using GameReplay =
    std::function<std::optional<std::string>(std::string_view start_fen, const std::vector<std::string>& moves)>;

// "position startpos|fen <start> moves ..." when the history leads to `fen` (placement, side to
// move and castling rights agree), so the engine sees repetitions; else "position fen <fen>".
// Without a replay the history cannot be checked and is not used.
[[nodiscard]] std::string position_command(std::string_view fen, const std::optional<GameHistory>& history,
                                           const GameReplay& replay);

[[nodiscard]] std::string go_command(const SearchLimits& limits);

// Seconds after "go" at which the adapter sends "stop" itself. The clock's mover is read from
// the FEN's second field ("w" when it is missing).
[[nodiscard]] double search_timeout_s(const SearchLimits& limits, std::string_view fen);

}  // namespace kx
