#pragma once
// A child program run through platform::Process, its output read line by line with a time limit:
// the common part of ChildProcess and UciPipe.
//
// platform::Process::read blocks until bytes come, so a thread of this object reads the output
// into a buffer that `read_line` waits on, and another takes the standard error (passed on to
// ours or dropped) so that a chatty child never stalls on a full pipe. One thread uses the object
// at a time. `finish` (and the destructor) closes the child's input, gives it a moment to leave,
// then ends its job, which kills it and everything it started.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/process.h"

namespace kx::testing {

class ProcessLines {
public:
    using Clock = std::chrono::steady_clock;
    enum class Errors { discard, pass_on };

    // Throws std::system_error (a std::runtime_error) when the program cannot be started.
    ProcessLines(const ProcessStart& how, Errors errors) : process_(Process::start(how)) {
        output_reader_ = std::thread([this] { _read_output(); });
        error_reader_ = std::thread([this, errors] { _read_errors(errors); });
    }

    ~ProcessLines() { finish(std::chrono::milliseconds(500)); }
    ProcessLines(const ProcessLines&) = delete;
    ProcessLines& operator=(const ProcessLines&) = delete;

    [[nodiscard]] long id() const { return process_->id(); }

    // False when the child no longer reads its input.
    bool write(std::string_view text) { return process_->write_input(text); }
    void close_input() { process_->close_input(); }

    // The next line without its "\n"; none when `timeout` passes first or the output has ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        std::size_t end = std::string::npos;
        arrived_.wait_until(lock, Clock::now() + timeout,
                            [&] { return (end = buffer_.find('\n')) != std::string::npos || output_ended_; });
        if (end == std::string::npos) end = buffer_.find('\n');
        if (end == std::string::npos) return std::nullopt;
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
    }

    // The exit code once the child has ended within `timeout` (minus the signal number when a
    // signal ended it).
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) { return process_->wait_for_exit(timeout); }

    // Closes the input, waits up to `grace` for the child to leave, then kills what is left of
    // its job and stops reading. Later calls do nothing.
    void finish(std::chrono::milliseconds grace) {
        if (finished_) return;
        finished_ = true;
        process_->close_input();
        (void)process_->wait_for_exit(grace);
        process_->end_job();
        // Whatever still holds the pipes open (a process that left the job) must not hold us.
        process_->cancel_reads();
        output_reader_.join();
        error_reader_.join();
    }

private:
    void _read_output() {
        char chunk[4096];
        while (const std::size_t count = process_->read(ProcessStream::output, chunk, sizeof chunk)) {
            std::lock_guard lock(mutex_);
            buffer_.append(chunk, count);
            arrived_.notify_all();
        }
        std::lock_guard lock(mutex_);
        output_ended_ = true;
        arrived_.notify_all();
    }

    void _read_errors(Errors errors) {
        char chunk[4096];
        while (const std::size_t count = process_->read(ProcessStream::error, chunk, sizeof chunk)) {
            if (errors == Errors::pass_on) {
                std::fwrite(chunk, 1, count, stderr);
                std::fflush(stderr);
            }
        }
    }

    std::unique_ptr<Process> process_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string buffer_;
    bool output_ended_ = false;
    bool finished_ = false;
    std::thread output_reader_;
    std::thread error_reader_;
};

}  // namespace kx::testing
