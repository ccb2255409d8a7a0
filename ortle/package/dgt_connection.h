#pragma once
// One open connection to a DGT board: asks who it is and what stands on it, puts it in update mode,
// then keeps the board's fields current from its field updates. Used by the manager's I/O thread
// only.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "dgt_protocol.h"
#include "serial_port.h"
#include "trace_recorder.h"

namespace ortle {

struct BoardIdentity {
    std::string version;    // "3.1"
    std::string trademark;  // the board's own text, may be empty
    std::string serial_number;
    bool has_leds = false;

    // "DGT e-Board 3.1", "DGT Revelation II 3.2"
    [[nodiscard]] std::string name() const;
};

// The board kind by the words of its trademark text: only the boards with lights take the LED command.
[[nodiscard]] bool trademark_has_leds(const std::string& trademark);

struct Problem {
    std::string kind;  // "timeout", "garbage", "io"
    std::string detail;
};

class DgtConnection {
public:
    using Clock = std::chrono::steady_clock;

    DgtConnection(std::unique_ptr<SerialPort> port, std::string port_name, TraceRecorder& trace);

    // Resets the board and asks for its identity and fields; nothing when the board answered within
    // `timeout`. Gives up early when `stop` is raised.
    [[nodiscard]] std::optional<Problem> handshake(std::chrono::milliseconds timeout, const std::atomic<bool>& stop);
    // Asks only for the version: whether a DGT board answers at all.
    [[nodiscard]] std::optional<Problem> probe(std::chrono::milliseconds timeout, const std::atomic<bool>& stop);

    struct PollResult {
        std::optional<Problem> lost;     // the port failed: the connection is over
        std::optional<Problem> trouble;  // noise or a broken message; the fields were asked for again
    };
    // Reads what arrives within `wait` and applies it.
    [[nodiscard]] PollResult poll(std::chrono::milliseconds wait);
    // Empty on success.
    [[nodiscard]] std::string send(const Bytes& bytes);

    [[nodiscard]] const dgt::Fields& fields() const { return fields_; }
    [[nodiscard]] Clock::time_point last_change() const { return last_change_; }
    [[nodiscard]] const BoardIdentity& identity() const { return identity_; }
    [[nodiscard]] const std::string& port_name() const { return port_name_; }
    // As last reported; nothing from boards without a battery.
    [[nodiscard]] std::optional<int> battery_percent() const { return battery_percent_; }

private:
    void _apply(const dgt::Message& message);
    [[nodiscard]] std::optional<Problem> _await(std::chrono::milliseconds timeout, const std::atomic<bool>& stop,
                                                bool need_board);

    std::unique_ptr<SerialPort> port_;
    std::string port_name_;
    TraceRecorder& trace_;
    dgt::MessageReader reader_;
    BoardIdentity identity_;
    dgt::Fields fields_{};
    bool have_board_ = false;
    std::optional<int> battery_percent_;
    Clock::time_point last_change_ = Clock::now();
};

}  // namespace ortle
