#pragma once
// A UCI engine run as a child process, spoken to through pipes: for the tests and the match tool.
// POSIX only. The engine's standard error is discarded. One thread uses an object at a time; the
// destructor closes the engine's input, waits a moment and then kills it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace kx::testing {

class UciPipe {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `program` with no arguments. Throws std::runtime_error when it cannot be started.
    explicit UciPipe(const std::string& program) {
        // A write to an engine that has died must fail, not end this process.
        ::signal(SIGPIPE, SIG_IGN);
        int to_child[2], from_child[2];
        if (::pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        if (::pipe2(from_child, O_CLOEXEC) != 0) {
            ::close(to_child[0]);
            ::close(to_child[1]);
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string name = program;
        char* argv[] = {name.data(), nullptr};
        const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_child[0]);
        ::close(from_child[1]);
        if (error != 0) {
            ::close(to_child[1]);
            ::close(from_child[0]);
            throw std::runtime_error("cannot start " + program);
        }
        in_ = to_child[1];
        out_ = from_child[0];
    }

    ~UciPipe() {
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0 && !wait_exit(std::chrono::milliseconds(500))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    UciPipe(const UciPipe&) = delete;
    UciPipe& operator=(const UciPipe&) = delete;

    // False when the engine no longer reads its input.
    bool send(std::string_view line) {
        std::string text(line);
        text += '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    }

    // Ends the engine's input, as a GUI that goes away does.
    void close_input() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    // The next line without its line end; nothing when `timeout` passes first or the output ends.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            if (closed_) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                closed_ = true;
                continue;
            }
            buffer_.append(chunk, std::size_t(n));
        }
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
        if (exited_) {
            if (exit_code) *exit_code = exit_code_;
            return true;
        }
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exited_ = true;
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                pid_ = -1;
                if (exit_code) *exit_code = exit_code_;
                return true;
            }
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    [[nodiscard]] bool running() { return !wait_exit(std::chrono::milliseconds(0)); }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool closed_ = false;
    bool exited_ = false;
    int exit_code_ = 0;
};

}  // namespace kx::testing
