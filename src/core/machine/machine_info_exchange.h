#pragma once
// The engine adapter's side of an emulated computer's information keys: when the key sequences
// go to the display plugin during a search, how a display still on after the machine's move is
// ended before the next move goes in, and what the machine showed since the request, read by its
// table's reader.
//
// Threads: the `MachineExchange` steps run on the search worker inside the adapter's search lock
// and may wait there (at most the selection keys' remaining time plus 0.8 s); `collect` runs on
// the user-interface thread. The request state sits behind the exchange's own mutex, which is
// never held while waiting. The adapter owns the exchange and outlives every call into it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/machine/machine_display.h"
#include "core/machine/machine_exchange.h"
#include "core/machine/machine_keys.h"
#include "core/machine/machine_reading.h"

namespace kx {

// The wait after cleanup keys, so that the plugin presses them before the next command file
// replaces this one.
inline constexpr double CLEANUP_WAIT_S = 0.8;

class MachineInfoExchange : public MachineExchange {
public:
    using SendCommands = std::function<void(const std::vector<std::string>&)>;
    using Sleep = std::function<void(double seconds)>;
    using Log = std::function<void(const std::string&)>;

    // `send` writes a command file; `clock` and `sleep` are the display's monotonic seconds and
    // a real wait unless a test gives its own.
    MachineInfoExchange(const KeyTable& keys, std::shared_ptr<MachineDisplay> display, SendCommands send,
                        DisplayClock clock = monotonic_seconds, Sleep sleep = {}, Log log = {});

    void prepare_search(std::string_view fen, const std::vector<std::string>& moves) override;
    void machine_reset() override;
    [[nodiscard]] bool syncs_entry() const override;
    void moves_entered(double seconds_after_go) override;
    void interrupting() override {}
    void machine_moved(std::string_view move) override;

    // What the machine showed since the request, when it is new; sends a sequence that has
    // become due. Call from the engine display's tick.
    [[nodiscard]] std::optional<MachineReading> collect();

    [[nodiscard]] const KeyTable& keys() const { return keys_; }

private:
    struct Request {
        std::size_t history_position = 0;
        std::string own_move;
        std::size_t lamp_position = 0;
    };
    struct InFlight {
        double start = 0.0;
        double end = 0.0;
    };

    void _request_locked(std::string own_move, double wait, std::vector<std::string>& outgoing);
    void _sequence_locked(std::vector<std::string>& outgoing);
    void _setup_alone_locked(std::vector<std::string>& outgoing);
    void _end_machine_display();
    [[nodiscard]] MachineReading _read_locked() const;
    void _send(const std::vector<std::string>& lines) const;

    const KeyTable& keys_;
    const std::shared_ptr<MachineDisplay> display_;
    const SendCommands send_;
    const DisplayClock clock_;
    const Sleep sleep_;
    const Log log_;

    mutable std::mutex mutex_;
    std::optional<Request> request_;
    bool sent_ = false;
    double due_ = 0.0;
    MachineReading last_;
    std::string fen_;
    bool selection_made_ = false;
    double window_end_ = 0.0;
    std::optional<InFlight> setup_in_flight_;
};

}  // namespace kx
