#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/process.h"
#include "platform/batch_launch.h"
#include "platform/process_launch_posix.h"

extern char** environ;

namespace kx {

namespace {

using Clock = std::chrono::steady_clock;

// How long ending a job waits for the killed child and watcher to be collected; a process stuck
// in the kernel must not hold the caller for good.
constexpr auto COLLECT_LIMIT = std::chrono::seconds(2);

// A child's status, looked at without collecting the child, so that its number stays reserved.
std::optional<int> _peek_status(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) {
        return std::nullopt;
    }
    return info.si_code == CLD_EXITED ? info.si_status : -info.si_status;
}

int _status_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

// Collects `pid`, waiting up to `deadline`: false while it is still there then. `status` gets
// its status when the system tells it (it does not when someone else collected it).
bool _collect(pid_t pid, Clock::time_point deadline, std::optional<int>& status) {
    while (true) {
        int raw = 0;
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            status = raw;
            return true;
        }
        if (done < 0 && errno != EINTR) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class PosixProcess final : public Process {
public:
    PosixProcess(WatchedChild child, int input, int output, int error, Pipe wake)
        : pid_(child.pid),
          watcher_(child.watcher),
          lifeline_(child.lifeline),
          input_(input),
          output_(output),
          error_(error),
          wake_(wake) {}

    ~PosixProcess() override {
        end_job();
        close_fd(input_);
        close_fd(output_);
        close_fd(error_);
        close_pipe(wake_);
    }

    long id() const override { return static_cast<long>(pid_); }

    bool write_input(std::string_view data) override {
        std::lock_guard lock(input_mutex_);
        if (input_ < 0) return false;
        while (!data.empty()) {
            const ssize_t written = ::write(input_, data.data(), data.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    void close_input() noexcept override {
        std::lock_guard lock(input_mutex_);
        close_fd(input_);
    }

    std::size_t read(ProcessStream stream, char* buffer, std::size_t size) override {
        const int fd = stream == ProcessStream::output ? output_ : error_;
        pollfd watched[2] = {{fd, POLLIN, 0}, {wake_.read, POLLIN, 0}};
        while (true) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return 0;
            }
            if (watched[1].revents != 0) return 0;
            const ssize_t count = ::read(fd, buffer, size);
            if (count < 0 && errno == EINTR) continue;
            return count > 0 ? static_cast<std::size_t>(count) : 0;
        }
    }

    void cancel_reads() noexcept override {
        const char byte = 0;
        (void)!::write(wake_.write, &byte, 1);
    }

    std::optional<int> exit_code() override {
        std::lock_guard lock(status_mutex_);
        if (!exit_code_) exit_code_ = _peek_status(pid_);
        return exit_code_;
    }

    std::optional<int> wait_for_exit(std::chrono::milliseconds limit) override {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        auto pause = std::chrono::milliseconds(1);
        while (true) {
            if (auto code = exit_code()) return code;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }

    void kill() noexcept override {
        std::lock_guard lock(status_mutex_);
        if (!collected_) ::kill(pid_, SIGKILL);
    }

    bool has_job() const override { return !job_ended_; }

    void end_job() noexcept override {
        if (job_ended_.exchange(true)) return;
        std::lock_guard lock(status_mutex_);
        // Neither the child nor the watcher is collected before this point, so the group's
        // number cannot have been handed to another process.
        ::kill(-pid_, SIGKILL);
        close_fd(lifeline_);
        const auto deadline = Clock::now() + COLLECT_LIMIT;
        std::optional<int> status;
        collected_ = _collect(pid_, deadline, status);
        if (status && !exit_code_) exit_code_ = _status_code(*status);
        std::optional<int> watcher_status;
        (void)_collect(watcher_, deadline, watcher_status);
    }

private:
    pid_t pid_;
    pid_t watcher_;
    int lifeline_;  // touched by end_job alone
    std::mutex input_mutex_;
    int input_;
    int output_;
    int error_;
    Pipe wake_;
    std::mutex status_mutex_;
    std::optional<int> exit_code_;
    bool collected_ = false;
    std::atomic<bool> job_ended_{false};
};

// The pipes of one start; whatever is not handed over is closed when it goes.
struct StreamPipes {
    Pipe input;
    Pipe output;
    Pipe error;
    Pipe wake;
    ~StreamPipes() {
        for (Pipe* pipe : {&input, &output, &error, &wake}) close_pipe(*pipe);
    }
};

// A child that has gone must make a write fail, not end this program. Set once, and only
// where nobody chose a disposition before; children get the default back at their start.
void _ignore_broken_pipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            ::signal(SIGPIPE, SIG_IGN);
        }
    });
}

}  // namespace

Environment program_environment() {
    Environment result;
    for (char** entry = environ; entry && *entry; ++entry) result.emplace_back(*entry);
    return result;
}

Environment environment_with(std::string_view name, std::string_view value) {
    Environment result = program_environment();
    const std::string prefix = std::string(name) + "=";
    std::erase_if(result, [&](const std::string& entry) { return entry.starts_with(prefix); });
    result.push_back(prefix + std::string(value));
    return result;
}

std::unique_ptr<Process> Process::start(const ProcessStart& how) {
    _ignore_broken_pipes();
    StreamPipes pipes;
    try {
        pipes.input = make_pipe();
        pipes.output = make_pipe();
        pipes.error = make_pipe();
        pipes.wake = make_pipe();
        // Our emulator batch files run without cmd: their program line is started directly.
        const ProgramLine line = launch_line(how);
        const WatchedChild child = launch_watched({line.program, line.working_directory, how.environment},
                                                  {pipes.input.read, pipes.output.write, pipes.error.write},
                                                  line.arguments);
        ::fcntl(pipes.wake.write, F_SETFL, O_NONBLOCK);
        return std::make_unique<PosixProcess>(child, std::exchange(pipes.input.write, -1),
                                              std::exchange(pipes.output.read, -1), std::exchange(pipes.error.read, -1),
                                              std::exchange(pipes.wake, {}));
    } catch (const std::system_error& failure) {
        throw std::system_error(failure.code(), "Cannot start " + how.program.string());
    }
}

}  // namespace kx
