#pragma once
// A child program with three pipes, confined to a job that ends everything it started.
//
// POSIX: the child leads a process group of its own, which plays the job's part: ending the
// job kills the whole group, so a launcher's grandchildren die with it, and a watcher process
// in the group kills it when this program dies, however it dies (process_launch_posix.h).
// Win32: the child is created without a console window, suspended, put into a job object that
// kills its processes when closed (this program's death closes it too), and only then resumed.
//
// Threads: one thread may read each stream while others write the input, poll the exit or
// end the job; `write_input` callers must serialise among themselves. Everything else is
// safe from any thread. The destructor ends the job and collects the child (POSIX: and its
// watcher).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// "NAME=value" entries, in UTF-8.
using Environment = std::vector<std::string>;

// The program's own environment, as it is now.
[[nodiscard]] Environment program_environment();

// The program's own environment with `name` set to `value` (added or replaced; Win32 matches
// names without regard to case, as the system does).
[[nodiscard]] Environment environment_with(std::string_view name, std::string_view value);

struct ProcessStart {
    // Run without arguments; POSIX runs a batch file by its program line (batch_launch.h).
    std::filesystem::path program;
    std::filesystem::path working_directory;
    Environment environment;
};

enum class ProcessStream { output, error };

class Process {
public:
    // Throws std::system_error with the operating system's reason when the file cannot be started,
    // POSIX: BatchRefused for a batch file it cannot run without cmd.
    [[nodiscard]] static std::unique_ptr<Process> start(const ProcessStart& how);

    virtual ~Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    [[nodiscard]] virtual long id() const = 0;

    // Writes all of `data`; false when nobody reads the input any more. POSIX: the first start
    // sets SIGPIPE to be ignored unless the program chose a handler, so this never ends the program.
    [[nodiscard]] virtual bool write_input(std::string_view data) = 0;
    virtual void close_input() noexcept = 0;

    // Blocks until bytes arrive; 0 at the end of the stream, after a failure or after
    // `cancel_reads`.
    [[nodiscard]] virtual std::size_t read(ProcessStream stream, char* buffer, std::size_t size) = 0;
    // Makes every blocked and later `read` return 0, for streams that a stray process holds open.
    virtual void cancel_reads() noexcept = 0;

    // The exit code once the child has ended (POSIX: minus the signal number when a signal
    // ended it), without waiting.
    [[nodiscard]] virtual std::optional<int> exit_code() = 0;
    [[nodiscard]] virtual std::optional<int> wait_for_exit(std::chrono::milliseconds limit) = 0;

    // Kills the child itself; what it started lives on until the job ends.
    virtual void kill() noexcept = 0;
    [[nodiscard]] virtual bool has_job() const = 0;
    // Kills every process of the job, at most once; later calls do nothing.
    virtual void end_job() noexcept = 0;

protected:
    Process() = default;
};

}  // namespace kx
