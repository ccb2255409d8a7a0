#include "platform/process_launch_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kx {

namespace {

// Exit code of a child that never got as far as running the program.
constexpr int EXIT_NOT_STARTED = 127;
// The child's reason when its gate ends without a word: this program died before the watcher
// came, or the watcher was killed.
constexpr int NO_WATCHER = ECHILD;
// Signals the program gets at their defaults even where this program ignores them.
constexpr int DEFAULT_SIGNALS[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD};
// The watcher's program: it waits for the lifeline, its standard input, to end, then kills its
// group, itself included.
constexpr const char* WATCHER_SHELL = "/bin/sh";
constexpr const char* WATCHER_SCRIPT = "read -r line; kill -KILL 0";
// Descriptors to close one by one where the system does not say how many there can be; only
// kernels without close_range (before 5.9) need it.
constexpr long OPEN_MAX_GUESS = 1024;

// Everything the child needs, made before the fork: between fork and exec only
// async-signal-safe calls are allowed, so nothing there may allocate.
struct ChildPlan {
    const char* program;
    char* const* arguments;
    char* const* environment;
    const char* folder;  // null: this program's own
    ChildStreams streams;
    int gate;    // read end: the watcher's errno, 0 once it is in the group
    int report;  // write end, closed by a successful exec: the errno of a failed start
    long open_max;
};

// The pipes of one launch; whatever is still open when it goes is closed.
struct LaunchPipes {
    Pipe lifeline;
    Pipe gate;
    Pipe report;
    ~LaunchPipes() {
        for (Pipe* pipe : {&lifeline, &gate, &report}) close_pipe(*pipe);
    }
};

// Blocks every signal in this thread while it lives, so that no handler of ours runs in a child
// before the child has set its signals for itself.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &saved_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t saved_;
};

// A whole number from `fd`, or `at_end` when the pipe ends first.
int _read_number(int fd, int at_end) noexcept {
    int value = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t count = ::read(fd, bytes + got, sizeof value - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return at_end;
        got += static_cast<std::size_t>(count);
    }
    return value;
}

// One write of at most PIPE_BUF bytes, so it arrives whole.
void _write_number(int fd, int value) noexcept { (void)!::write(fd, &value, sizeof value); }

void _close_range(unsigned first, unsigned last, long open_max) noexcept {
    if (::close_range(first, last, 0) == 0 || errno != ENOSYS) return;
    for (long fd = first; fd <= static_cast<long>(last) && fd < open_max; ++fd) ::close(static_cast<int>(fd));
}

// A child must hold no other launch's pipes or lifeline, or their ends would never come.
void _close_all_but(std::initializer_list<int> keep, long open_max) noexcept {
    unsigned first = 0;
    while (true) {
        int next = -1;  // the lowest kept descriptor from `first` on
        for (const int fd : keep) {
            if (fd >= 0 && static_cast<unsigned>(fd) >= first && (next < 0 || fd < next)) next = fd;
        }
        if (next < 0) {
            _close_range(first, ~0U, open_max);
            return;
        }
        if (static_cast<unsigned>(next) > first) _close_range(first, static_cast<unsigned>(next) - 1, open_max);
        first = static_cast<unsigned>(next) + 1;
    }
}

bool _default_signal(int signal) noexcept {
    return std::find(std::begin(DEFAULT_SIGNALS), std::end(DEFAULT_SIGNALS), signal) != std::end(DEFAULT_SIGNALS);
}

// Our handlers must not run in the child once it unblocks signals; the program gets the usual
// signals at their defaults and nothing blocked.
void _restore_signals() noexcept {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
        if (!ignored || _default_signal(signal)) ::sigaction(signal, &standard, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void _run_program(const ChildPlan& plan) noexcept {
    int failure = 0;
    // Pipe ends never sit on the standard numbers (see make_pipe), so no dup2 overwrites another.
    if (::dup2(plan.streams.input, STDIN_FILENO) < 0 || ::dup2(plan.streams.output, STDOUT_FILENO) < 0 ||
        ::dup2(plan.streams.error, STDERR_FILENO) < 0) {
        failure = errno;
    }
    _close_all_but({STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, plan.gate, plan.report}, plan.open_max);
    // Nothing runs before the watcher is in the group. Should this program die before the
    // watcher came, the gate ends without a word and the child leaves without running anything.
    if (failure == 0) failure = _read_number(plan.gate, NO_WATCHER);
    if (failure == 0 && plan.folder && ::chdir(plan.folder) != 0) failure = errno;
    if (failure == 0) {
        _restore_signals();
        ::execve(plan.program, plan.arguments, plan.environment);
        failure = errno;
    }
    _write_number(plan.report, failure);
    ::_exit(EXIT_NOT_STARTED);
}

// Ignored signals stay ignored across exec, and a non-interactive shell cannot take them back: a
// program that signals its own group (SIGTERM, SIGHUP ...) does not end its watcher.
void _ignore_signals() noexcept {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &ignore, nullptr);
}

[[noreturn]] void _watch(pid_t group, int lifeline, int gate, long open_max) noexcept {
    _close_all_but({lifeline, gate}, open_max);
    const int failure = ::setpgid(0, group) == 0 ? 0 : errno;
    _write_number(gate, failure);
    ::close(gate);
    // Outside the group, killing group 0 would end this program's own group.
    if (failure != 0) ::_exit(EXIT_NOT_STARTED);
    _ignore_signals();
    // A fork that runs on would keep a copy of every page this program changes from now on; a
    // shell holds next to nothing.
    char* const arguments[] = {const_cast<char*>(WATCHER_SHELL), const_cast<char*>("-c"),
                               const_cast<char*>(WATCHER_SCRIPT), nullptr};
    char* const no_environment[] = {nullptr};
    if (::dup2(lifeline, STDIN_FILENO) == STDIN_FILENO) ::execve(WATCHER_SHELL, arguments, no_environment);
    // Without the shell, the watch is kept from here.
    char byte;
    (void)!::read(lifeline, &byte, 1);
    ::kill(0, SIGKILL);
    ::_exit(EXIT_NOT_STARTED);
}

// For a child that has ended or has just been sent SIGKILL, so this cannot hang.
void _reap(pid_t pid) noexcept {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

Pipe make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "Cannot create a pipe");
    // A pipe on a standard stream's number (this program's own stream closed) would take our
    // writes to that stream, and a child's dup2 could overwrite it.
    int failure = 0;
    for (int& end : ends) {
        if (end > STDERR_FILENO) continue;
        const int lifted = ::fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (lifted < 0) failure = errno;
        ::close(end);
        end = lifted;
    }
    Pipe pipe{ends[0], ends[1]};
    if (failure != 0) {
        close_pipe(pipe);
        throw std::system_error(failure, std::generic_category(), "Cannot create a pipe");
    }
    return pipe;
}

void close_fd(int& fd) noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void close_pipe(Pipe& pipe) noexcept {
    close_fd(pipe.read);
    close_fd(pipe.write);
}

WatchedChild launch_watched(const ProcessStart& how, ChildStreams streams, const std::vector<std::string>& arguments) {
    const std::filesystem::path program = std::filesystem::absolute(how.program);
    std::vector<char*> environment;
    for (const std::string& entry : how.environment) environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const long open_max = ::sysconf(_SC_OPEN_MAX);

    LaunchPipes pipes;
    pipes.lifeline = make_pipe();
    pipes.gate = make_pipe();
    pipes.report = make_pipe();
    const ChildPlan plan{program.c_str(),
                         argv.data(),
                         environment.data(),
                         how.working_directory.empty() ? nullptr : how.working_directory.c_str(),
                         streams,
                         pipes.gate.read,
                         pipes.report.write,
                         open_max > 0 ? open_max : OPEN_MAX_GUESS};

    pid_t watcher = -1;
    pid_t pid = -1;
    int failure = 0;
    {
        const SignalsBlocked blocked;
        pid = ::fork();
        if (pid == 0) _run_program(plan);
        if (pid < 0) throw std::system_error(errno, std::generic_category());
        close_fd(pipes.gate.read);
        close_fd(pipes.report.write);
        // Here rather than in the child, so that the group exists before the watcher joins it.
        // Should this fail, so does the join, and the child reports that.
        ::setpgid(pid, pid);
        watcher = ::fork();
        if (watcher == 0) _watch(pid, pipes.lifeline.read, pipes.gate.write, plan.open_max);
        if (watcher < 0) failure = errno;
    }
    // From here the gate's only writer is the watcher; without one the child sees its end.
    close_fd(pipes.gate.write);
    close_fd(pipes.lifeline.read);
    if (failure == 0) failure = _read_number(pipes.report.read, 0);
    if (failure != 0) {
        // The child is not collected yet, so no other group can carry its number.
        ::kill(-pid, SIGKILL);
        close_fd(pipes.lifeline.write);
        _reap(pid);
        if (watcher > 0) _reap(watcher);
        throw std::system_error(failure, std::generic_category());
    }
    return {pid, watcher, std::exchange(pipes.lifeline.write, -1)};
}

}  // namespace kx
