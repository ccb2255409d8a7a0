#pragma once
// A UCI engine run as a child process, spoken to through pipes: for the tests and the match tool.
// Run through platform::Process: the engine leads a job of its own that ends with this object.
// The engine's standard error is discarded. One thread uses an object at a time; the destructor
// closes the engine's input, waits half a second and then kills the engine and what it started.

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/process_lines.h"

namespace kx::testing {

class UciPipe {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `program` with no arguments. Throws std::runtime_error when it cannot be started.
    explicit UciPipe(const std::string& program) : lines_(_start(program)) {}

    ~UciPipe() { lines_->finish(std::chrono::milliseconds(500)); }
    UciPipe(const UciPipe&) = delete;
    UciPipe& operator=(const UciPipe&) = delete;

    // False when the engine no longer reads its input.
    bool send(std::string_view line) {
        std::string text(line);
        text += '\n';
        return lines_->write(text);
    }

    // Ends the engine's input, as a GUI that goes away does.
    void close_input() { lines_->close_input(); }

    // The next line without its line end; nothing when `timeout` passes first or the output ends.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        std::optional<std::string> line = lines_->read_line(std::max(timeout, std::chrono::milliseconds(0)));
        if (line && !line->empty() && line->back() == '\r') line->pop_back();
        return line;
    }

    // Lines up to and including the first that starts with `prefix`; nothing on time-out or end of
    // output (the lines read so far are then in `lines_read`).
    std::optional<std::vector<std::string>> read_until(std::string_view prefix, std::chrono::milliseconds timeout,
                                                       std::vector<std::string>* lines_read = nullptr) {
        const auto deadline = Clock::now() + timeout;
        std::vector<std::string> lines;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            std::optional<std::string> line = read_line(std::max(left, std::chrono::milliseconds(0)));
            if (!line) {
                if (lines_read) *lines_read = std::move(lines);
                return std::nullopt;
            }
            lines.push_back(*line);
            if (std::string_view(*line).substr(0, prefix.size()) == prefix) return lines;
        }
    }

    // True once the engine has exited within `timeout`; `exit_code` then holds its code (-1 for a signal).
    bool wait_exit(std::chrono::milliseconds timeout, int* exit_code = nullptr) {
        const std::optional<int> code = lines_->wait_for_exit(std::max(timeout, std::chrono::milliseconds(0)));
        if (!code) return false;
        if (exit_code) *exit_code = *code < 0 ? -1 : *code;
        return true;
    }

    [[nodiscard]] bool running() { return !wait_exit(std::chrono::milliseconds(0)); }

private:
    static std::unique_ptr<ProcessLines> _start(const std::string& program) {
        try {
            return std::make_unique<ProcessLines>(ProcessStart{program, {}, program_environment()},
                                                  ProcessLines::Errors::discard);
        } catch (const std::system_error& error) {
            throw std::runtime_error("cannot start " + program + ": " + error.what());
        }
    }

    std::unique_ptr<ProcessLines> lines_;
};

}  // namespace kx::testing
