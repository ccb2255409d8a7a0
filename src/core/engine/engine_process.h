#pragma once
// One run of an engine file: the process in its job, the two reader threads and what they
// hand over (output queue, error lines, signals).
//
// The standard-output reader repairs each line to UTF-8, offers it trimmed to the line filter
// (an emulated machine's display claims its own lines) and queues the rest untrimmed; at the
// end of the stream it queues the end marker. The standard-error reader keeps the latest
// ERROR_LINES lines. Readers touch nothing but this object and the filter.
//
// Threads: `send` may be called from any thread (one mutex inside); the rest from any thread.
// The destructor ends the job and joins the readers.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "core/engine/engine_queues.h"
#include "platform/process.h"

namespace kx {

inline constexpr std::size_t ENGINE_LINE_LIMIT = 64 * 1024;
inline constexpr std::size_t OUTPUT_QUEUE_BYTES = 8 * 1024 * 1024;
inline constexpr std::size_t ERROR_LINES = 200;

// Writing to an engine whose process has ended.
class EngineNotRunning : public std::runtime_error {
public:
    EngineNotRunning() : std::runtime_error("Engine process is not running.") {}
};

// True when the trimmed line belongs to someone else and must not reach the output queue.
using LineFilter = std::function<bool(std::string_view line)>;

class EngineProcess {
public:
    // Starts `program` without arguments in `folder`, with the program's environment and
    // KELMORATHIX_COMMANDS = `command_file` (empty without one). Throws std::system_error when
    // it cannot start.
    EngineProcess(const std::filesystem::path& program, const std::filesystem::path& folder,
                  const std::optional<std::filesystem::path>& command_file, LineFilter filter);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes `command` and a line feed. Throws EngineNotRunning when the engine has gone.
    void send(std::string_view command);

    // The process has ended and its output is closed.
    [[nodiscard]] bool ended();
    [[nodiscard]] std::optional<int> exit_code() { return process_->exit_code(); }
    [[nodiscard]] std::optional<int> wait_for_exit(std::chrono::milliseconds limit) {
        return process_->wait_for_exit(limit);
    }
    [[nodiscard]] long id() const { return process_->id(); }
    [[nodiscard]] std::chrono::steady_clock::time_point launch_time() const { return launch_time_; }

    OutputQueue& output() { return output_; }
    RecentLines& errors() { return errors_; }
    OneShotSignal& first_output() { return first_output_; }
    OneShotSignal& output_closed() { return output_closed_; }
    OneShotSignal& errors_closed() { return errors_closed_; }

    // Kills the process, waits up to 2 s for it, ends the job and closes its input.
    void kill() noexcept;
    void kill_process() noexcept { process_->kill(); }
    void end_job() noexcept { process_->end_job(); }
    void close_input() noexcept { process_->close_input(); }
    // Gives the readers up to `limit` to reach the end of their streams, then cuts them off
    // (a process outside the job may hold a stream open) and joins them.
    void join_readers(std::chrono::milliseconds limit) noexcept;

private:
    void _read_output() noexcept;
    void _read_errors() noexcept;

    std::unique_ptr<Process> process_;
    LineFilter filter_;
    std::chrono::steady_clock::time_point launch_time_;
    std::mutex send_mutex_;
    OutputQueue output_{OUTPUT_QUEUE_BYTES};
    RecentLines errors_{ERROR_LINES};
    OneShotSignal first_output_;
    OneShotSignal output_closed_;
    OneShotSignal errors_closed_;
    std::thread output_reader_;
    std::thread error_reader_;
};

}  // namespace kx
