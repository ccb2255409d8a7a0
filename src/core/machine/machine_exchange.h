#pragma once
// The steps an emulated computer's information keys add to a search of its engine adapter.
//
// The adapter calls these on its search worker, inside its search lock, at fixed points of
// the dialogue; an ordinary engine has no exchange and none of them happens. The exchange
// keeps its own state under a lock of its own, since the user-interface thread collects what
// the machine shows while the search runs.

#include <string>
#include <string_view>
#include <vector>

namespace kx {

class MachineExchange {
public:
    virtual ~MachineExchange() = default;

    // Before the position `fen` goes out: end a display still on from the last move, hand the
    // plugin "clear", drop the pending request, and remember the moves it will enter.
    virtual void prepare_search(std::string_view fen, const std::vector<std::string>& moves) = 0;
    // "ucinewgame" went out: the plugin resets the machine, so its one-time keys go again.
    virtual void machine_reset() = 0;
    // Whether "isready" follows "go" so that its answer tells when the moves are on the machine.
    [[nodiscard]] virtual bool syncs_entry() const = 0;
    // The answer to that "isready" came.
    virtual void moves_entered(double seconds_after_go) = 0;
    // MOVE NOW at the machine's own pace, just before "stop" goes out.
    virtual void interrupting() = 0;
    // The machine played `move` (a real move).
    virtual void machine_moved(std::string_view move) = 0;
};

}  // namespace kx
