#pragma once
// What a match game reports while it runs. Every game ends with exactly one `finished` or one
// `error` event, which is its last.
//
// A console shows them: `status` is the match panel's status text, `output` goes to White's or
// Black's output box, `clock` sets both clock times, `move` is played on the board, `paused` and
// `resumed` change the pause line, and `finished` or `error` end the game.

#include <functional>
#include <optional>
#include <string>

#include "core/chess/types.h"
#include "core/match/match_clock.h"

namespace kx {

enum class MatchEventType { status, clock, paused, resumed, output, move, finished, error };

// Only the fields of its type are set.
struct MatchEvent {
    MatchEventType type = MatchEventType::status;
    std::string text;                         // status: "STARTING ENGINES", "MATCH IN PROGRESS"; error: the failure
    chess::Color side = chess::WHITE;         // output, move: the thinking side or the mover
    std::string line;                         // output
    std::string uci;                          // move
    std::string san;                          // move
    int ply = 0;                              // move: half-moves played
    std::string fen;                          // paused, resumed, move, finished: the position now
    std::string result;                       // finished: "1-0", "0-1", "1/2-1/2" or "*"
    std::string reason;                       // finished: "CHECKMATE", "WHITE LOST ON TIME", "MATCH STOPPED" ...
    MatchClockState clock;                    // clock
    std::optional<chess::Color> failed_side;  // error: the side whose engine failed, when one did
};

// Called on the match thread with each event, in order.
using MatchEventSink = std::function<void(MatchEvent)>;

// "WHITE" or "BLACK".
[[nodiscard]] const char* side_name(chess::Color side);

}  // namespace kx
