#pragma once
// The package's board manager for DGT boards on USB and serial ports. Every public call comes from
// the console's user-interface thread and returns at once: it hands a command to the manager's one
// I/O thread, which finds boards, connects, reads and writes the port and queues events for
// `drain`. What the UI thread reads back (diagnostics, supports) is a snapshot kept under a mutex.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board_sync.h"
#include "dgt_connection.h"
#include "event_queue.h"
#include "ortle/board_package.h"
#include "serial_port.h"
#include "trace_recorder.h"

namespace ortle {

class DgtBoardManager final : public BoardManager {
public:
    explicit DgtBoardManager(ManagerConfig config);
    ~DgtBoardManager() override;
    DgtBoardManager(const DgtBoardManager&) = delete;
    DgtBoardManager& operator=(const DgtBoardManager&) = delete;

    std::map<std::string, Transport> add_windows_sources() override;
    [[nodiscard]] bool running() const override;
    void start(Mode mode) override;
    void stop() override;
    std::vector<Event> drain() override;

    void set_expected_position(const std::string& fen, bool setup_mode) override;
    void set_expected_position_with_pending(const std::string& fen, const std::string& pending_move) override;

    [[nodiscard]] bool supports(std::string_view feature) const override;
    void show_move(int from_square, int to_square) override;
    void set_squares(std::pair<int, int> squares) override;
    void flash_squares(std::pair<int, int> squares) override;
    void clear_leds() override;

    void choose(const std::string& key) override;
    void probe_port(const std::string& key) override;
    void set_orientation(const std::string& value) override;

    [[nodiscard]] bool supports_calibration() const override { return false; }
    void calibrate() override;
    [[nodiscard]] bool pieces_taught() const override { return true; }

    [[nodiscard]] nlohmann::json diagnostics() const override;
    [[nodiscard]] std::string diagnostics_text() const override;

    [[nodiscard]] std::filesystem::path config_dir() const override { return config_.config_dir; }
    void start_trace(const std::filesystem::path& path) override;
    void stop_trace() override;
    [[nodiscard]] std::optional<std::filesystem::path> trace() const override;
    std::vector<std::filesystem::path> export_diagnostics(const std::filesystem::path& path) override;

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { SEARCHING, CONNECTED, RECONNECTING };

    // What the UI thread may read, under `mutex_`.
    struct Snapshot {
        bool connected = false;
        bool leds = false;
        std::string board;
        std::string port;
        std::string serial_number;
        std::string trademark;
        std::string state = "off";
        std::string orientation = "auto";
        std::optional<int> battery;
        std::vector<PortInfo> ports;
        std::map<std::string, Transport> transports;
    };

    // Runs `command` on the I/O thread, or here when no I/O thread runs.
    void _post(std::function<void()> command);
    void _run();
    void _run_commands();
    void _scan();
    [[nodiscard]] std::vector<PortInfo> _candidates() const;
    void _search(Clock::time_point now);
    void _reconnect(Clock::time_point now);
    void _connect(const PortInfo& port, bool reconnecting);
    void _fail(const PortInfo& port, const Problem& problem);
    void _serve(Clock::time_point now);
    void _lose(const Problem& problem);
    void _evaluate();
    void _follow_orientation();
    void _light(const std::vector<int>& squares);
    void _flash_step(Clock::time_point now);
    void _probe(const std::string& key);
    [[nodiscard]] bool _rotated() const;
    [[nodiscard]] dgt::Placement _placement() const;

    void _emit(EventType type, nlohmann::json fields = nlohmann::json::object());
    void _log(const std::string& line, bool to_host);
    template <typename F>
    void _publish(F&& change) {
        std::lock_guard lock(mutex_);
        change(snapshot_);
    }

    const ManagerConfig config_;
    EventQueue events_;
    TraceRecorder trace_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> commands_;
    Snapshot snapshot_;
    std::deque<std::string> recent_log_;
    std::vector<std::string> host_lines_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // the UI thread starts and joins it

    // The I/O thread's own (the UI thread touches them only while no I/O thread runs).
    Phase phase_ = Phase::SEARCHING;
    std::unique_ptr<DgtConnection> connection_;
    PortInfo board_port_;
    BoardSync sync_;
    std::string orientation_ = "auto";
    bool detected_rotated_ = false;
    bool was_ready_ = false;
    std::optional<std::string> chosen_key_;
    std::set<std::string> answered_ports_;
    std::set<std::string> announced_ports_;
    std::vector<std::string> offered_keys_;
    std::map<std::string, Clock::time_point> retry_at_;
    std::map<std::string, Clock::duration> retry_delay_;
    std::map<std::string, std::string> reported_problem_;
    std::vector<PortInfo> ports_;
    Clock::time_point next_scan_{};
    Clock::time_point next_battery_{};
    Clock::time_point last_trouble_{};
    std::optional<int> battery_;
    std::vector<int> flash_squares_;
    int flashes_left_ = 0;
    Clock::time_point next_flash_{};
};

}  // namespace ortle
