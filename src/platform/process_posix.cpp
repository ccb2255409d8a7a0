#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/process.h"

extern char** environ;

namespace kx {

namespace {

// Signals whose disposition the child gets back at their defaults, whatever ours are.
constexpr int DEFAULT_SIGNALS[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD};

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe _make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "Cannot create a pipe");
    return {fds[0], fds[1]};
}

void _close(int& fd) noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A child's status, looked at without collecting the child, so that its number stays reserved.
std::optional<int> _peek_status(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) {
        return std::nullopt;
    }
    return info.si_code == CLD_EXITED ? info.si_status : -info.si_status;
}

int _status_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

class PosixProcess final : public Process {
public:
    PosixProcess(pid_t pid, Pipe input, Pipe output, Pipe error, Pipe wake)
        : pid_(pid), input_(input.write), output_(output.read), error_(error.read), wake_(wake) {}

    ~PosixProcess() override {
        end_job();
        _close(input_);
        _close(output_);
        _close(error_);
        _close(wake_.read);
        _close(wake_.write);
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
        _close(input_);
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
        // The child is not collected before this point, so the group's number cannot have
        // been handed to another process.
        ::kill(-pid_, SIGKILL);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!collected_) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                collected_ = true;
                if (!exit_code_) exit_code_ = _status_code(status);
            } else if (done < 0 && errno != EINTR) {
                collected_ = true;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

private:
    pid_t pid_;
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

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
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
    const std::filesystem::path program = std::filesystem::absolute(how.program);
    Pipe input = _make_pipe(), output, error, wake;
    auto close_all = [&] {
        for (Pipe* pipe : {&input, &output, &error, &wake}) {
            _close(pipe->read);
            _close(pipe->write);
        }
    };
    try {
        output = _make_pipe();
        error = _make_pipe();
        wake = _make_pipe();
    } catch (...) {
        close_all();
        throw;
    }

    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, input.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, output.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, error.write, STDERR_FILENO);
    if (!how.working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&setup.actions, how.working_directory.c_str());
    }
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    for (int signal : DEFAULT_SIGNALS) sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> environment;
    for (const std::string& entry : how.environment) environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};

    pid_t pid = -1;
    const int failure =
        posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, arguments, environment.data());
    _close(input.read);
    _close(output.write);
    _close(error.write);
    if (failure != 0) {
        close_all();
        throw std::system_error(failure, std::generic_category(), "Cannot start " + how.program.string());
    }
    fcntl(wake.write, F_SETFL, O_NONBLOCK);
    return std::make_unique<PosixProcess>(pid, input, output, error, wake);
}

}  // namespace kx
