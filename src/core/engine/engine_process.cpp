#include "core/engine/engine_process.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "core/base/diagnostic_log.h"
#include "core/base/text_lines.h"
#include "core/machine/machine_commands.h"

namespace kx {

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;

// A reader thread must reach its end marker whatever failed, so the line is built without allocating.
void _log_reader_failure(const char* stream, const char* what) noexcept {
    char message[512];
    std::snprintf(message, sizeof message, "engine %s reader failed: %s", stream, what);
    diagnostic_log(message);
}

}  // namespace

EngineProcess::EngineProcess(const std::filesystem::path& program, const std::filesystem::path& folder,
                             const std::optional<std::filesystem::path>& command_file, LineFilter filter)
    : process_(Process::start(
          {program, folder,
           environment_with(COMMANDS_ENVIRONMENT_VARIABLE, command_file ? command_file->string() : std::string())})),
      filter_(std::move(filter)),
      launch_time_(std::chrono::steady_clock::now()) {
    try {
        output_reader_ = std::thread([this] { _read_output(); });
        error_reader_ = std::thread([this] { _read_errors(); });
    } catch (...) {
        process_->end_job();
        process_->cancel_reads();
        if (output_reader_.joinable()) output_reader_.join();
        throw;
    }
}

EngineProcess::~EngineProcess() {
    process_->end_job();
    join_readers(std::chrono::milliseconds(500));
}

void EngineProcess::send(std::string_view command) {
    std::lock_guard lock(send_mutex_);
    if (ended()) throw EngineNotRunning();
    std::string line(command);
    line += '\n';
    if (!process_->write_input(line)) throw EngineNotRunning();
}

bool EngineProcess::ended() { return output_closed_.is_raised() && process_->exit_code().has_value(); }

void EngineProcess::kill() noexcept {
    if (!process_->exit_code()) {
        process_->kill();
        (void)process_->wait_for_exit(std::chrono::seconds(2));
    }
    process_->end_job();
    process_->close_input();
}

void EngineProcess::join_readers(std::chrono::milliseconds limit) noexcept {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    (void)output_closed_.wait_for(limit);
    (void)errors_closed_.wait_for(
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
    process_->cancel_reads();
    if (output_reader_.joinable()) output_reader_.join();
    if (error_reader_.joinable()) error_reader_.join();
}

void EngineProcess::_read_output() noexcept {
    try {
        LineSplitter splitter(ENGINE_LINE_LIMIT);
        bool seen = false;
        std::vector<std::string> lines;
        auto deliver = [&](std::string&& raw) {
            if (!seen) {
                first_output_.raise();
                seen = true;
            }
            std::string line = repair_utf8(raw);
            if (filter_ && filter_(trim(line))) return;
            lines.push_back(std::move(line));
        };
        std::array<char, READ_CHUNK> buffer;
        while (const std::size_t count = process_->read(ProcessStream::output, buffer.data(), buffer.size())) {
            splitter.feed(std::string_view(buffer.data(), count), deliver);
            output_.push_lines(std::exchange(lines, {}));
        }
        if (auto rest = splitter.finish()) deliver(std::move(*rest));
        output_.push_lines(std::move(lines));
    } catch (const std::exception& error) {
        // Reading ends here like the end of the stream; the waiting side sees the end marker.
        _log_reader_failure("output", error.what());
    } catch (...) {
        _log_reader_failure("output", "unknown exception");
    }
    output_.push_end();
    output_closed_.raise();
}

void EngineProcess::_read_errors() noexcept {
    try {
        LineSplitter splitter(ENGINE_LINE_LIMIT);
        auto keep = [&](std::string&& raw) { errors_.push(repair_utf8(raw)); };
        std::array<char, READ_CHUNK> buffer;
        while (const std::size_t count = process_->read(ProcessStream::error, buffer.data(), buffer.size())) {
            splitter.feed(std::string_view(buffer.data(), count), keep);
        }
        if (auto rest = splitter.finish()) keep(std::move(*rest));
    } catch (const std::exception& error) {
        // As above: the error lines simply end.
        _log_reader_failure("error", error.what());
    } catch (...) {
        _log_reader_failure("error", "unknown exception");
    }
    errors_closed_.raise();
}

}  // namespace kx
