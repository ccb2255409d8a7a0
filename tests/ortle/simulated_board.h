#pragma once
// The simulated DGT board (tools/simulated_dgt_board) run as a child process: a board on a
// pseudo-terminal behind a symbolic link, scripted line by line. The destructor ends it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace ortle::testing {

class SimulatedBoard {
public:
    SimulatedBoard(const std::filesystem::path& link, const std::vector<std::string>& options = {}) : link_(link) {
        std::vector<std::string> args = {KX_BIN_DIR "/simulated_dgt_board", "--link", link.string()};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int to_child[2], from_child[2];
        if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
        const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_child[0]);
        ::close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
        if (error != 0) throw std::runtime_error("cannot start the simulated board");
        const std::string ready = read_line();
        if (ready.rfind("ready ", 0) != 0) throw std::runtime_error("the simulated board said: " + ready);
    }

    ~SimulatedBoard() {
        (void)::write(input_, "quit\n", 5);
        ::close(input_);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                ::close(output_);
                return;
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(output_);
    }
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // Sends one control line and answers the board's reply line ("ok", "leds e2 e4" ...).
    std::string command(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(input_, text.data(), text.size()) != ssize_t(text.size())) throw std::runtime_error("write");
        return read_line();
    }

    [[nodiscard]] const std::filesystem::path& link() const { return link_; }

private:
    std::string read_line() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "(no answer)";
            pollfd pfd{output_, POLLIN, 0};
            if (::poll(&pfd, 1, int(left.count())) <= 0) continue;
            char chunk[1024];
            const ssize_t got = ::read(output_, chunk, sizeof(chunk));
            if (got <= 0) return "(ended)";
            buffer_.append(chunk, std::size_t(got));
        }
    }

    std::filesystem::path link_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
};

}  // namespace ortle::testing
