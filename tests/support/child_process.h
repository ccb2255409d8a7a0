#pragma once
// A child process with its standard input and output as pipes, for tests that talk to real
// programs line by line, run through platform::Process. Its standard error goes on to ours. When
// the object goes, the child's input is closed; it has two seconds to leave before it and
// everything it started are killed.

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/process_lines.h"

namespace kx::testing {

class ChildProcess {
public:
    // `argv` holds the program alone: platform::Process starts programs without arguments.
    // `environment` is set on top of this program's own.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {})
        : lines_(_start(argv, environment), ProcessLines::Errors::pass_on) {}

    ~ChildProcess() { lines_.finish(std::chrono::seconds(2)); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send(const std::string& line) {
        if (!lines_.write(line + "\n")) throw std::runtime_error("write to child failed");
    }

    // The next line without its line end; none when nothing came in time or the output ended.
    std::optional<std::string> read_line(double timeout_s) {
        const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(timeout_s));
        return lines_.read_line(std::max(timeout, std::chrono::milliseconds(0)));
    }

private:
    static ProcessStart _start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment) {
        if (argv.size() != 1) throw std::invalid_argument("ChildProcess starts a program without arguments");
        Environment variables = program_environment();
        for (const auto& [name, value] : environment) {
            std::erase_if(variables, [&](const std::string& entry) { return entry.starts_with(name + "="); });
            variables.push_back(name + "=" + value);
        }
        return {argv.front(), {}, std::move(variables)};
    }

    ProcessLines lines_;
};

}  // namespace kx::testing
