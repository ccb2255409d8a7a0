/*
 * Runs small shell scripts as real child processes and checks what Process reports about their
 * pipes, exit codes and ends. Where a test is about processes the child started, the script prints
 * such a process's id as its first output line, and the test reads it before it ends anything, so
 * that it can ask the system afterwards whether that process is still there. Scripts live in a
 * temporary folder that must outlast the processes using it.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <set>
#include <system_error>

#include "engine_test_support.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Collects until read gives 0, which comes at the end of the stream or after cancel_reads. The end
// comes only when no process holds the writing side any more, so a surviving grandchild can keep
// this waiting.
std::string read_all(Process& process, ProcessStream stream) {
    std::string text;
    char buffer[256];
    while (const std::size_t count = process.read(stream, buffer, sizeof(buffer))) text.append(buffer, count);
    return text;
}

// Reads the first line: a process id the script printed.
long first_number(Process& process) {
    // One byte at a time, so that nothing after the newline is taken from the stream. An empty
    // line makes stol throw, which fails the test.
    std::string text;
    char c;
    while (process.read(ProcessStream::output, &c, 1) == 1 && c != '\n') text += c;
    return std::stol(text);
}

TEST(Process, RunsInItsFolderWithItsEnvironmentAndPipes) {
    testing::TempFolder folder;
    // The blank in the name shows that the folder reaches the child as one piece.
    const fs::path work = folder.path() / "work folder";
    fs::create_directory(work);
    const fs::path program = testing::write_script(
        folder, "probe.sh", "read line\necho \"got $line $KX_PROBE\"\npwd\necho oops >&2\nexit 7\n");

    auto process = Process::start({program, work, environment_with("KX_PROBE", "value with blanks")});
    ASSERT_TRUE(process->write_input("hello\n"));
    // The first line proves input and environment together, the second the working folder. Reading
    // to the end first means the script has finished its output before its exit code is asked for.
    EXPECT_EQ(read_all(*process, ProcessStream::output), "got hello value with blanks\n" + work.string() + "\n");
    EXPECT_EQ(read_all(*process, ProcessStream::error), "oops\n");
    EXPECT_EQ(process->wait_for_exit(5s), 7);
    EXPECT_EQ(process->exit_code(), 7);
}

TEST(Process, StartFailuresCarryTheSystemsReasonAndLeaveNothingBehind) {
    testing::TempFolder folder;
    const fs::path not_executable = folder.path() / "plain.txt";
    std::ofstream(not_executable) << "text";
    const fs::path not_a_program = folder.path() / "garbage";
    std::ofstream(not_a_program) << "neither a script nor a program";
    // Executable but with neither a #! line nor a program header, so the system refuses the format
    // and not the permission.
    fs::permissions(not_a_program, fs::perms::owner_all);
    const fs::path runnable = testing::write_script(folder, "runnable.sh", "exit 0\n");
    struct Case {
        fs::path program;
        fs::path folder;
        std::string reason;
    };
    // The last case has a good program and a bad folder, yet the message still names the program.
    const Case cases[] = {{folder.path() / "missing", folder.path(), "No such file or directory"},
                          {not_executable, folder.path(), "Permission denied"},
                          {not_a_program, folder.path(), "Exec format error"},
                          {runnable, folder.path() / "missing folder", "No such file or directory"}};
    // Taken before the first start: a child left uncollected by a failed start would make the
    // later set differ.
    const std::set<long> children = testing::child_processes();
    for (const Case& c : cases) {
        try {
            (void)Process::start({c.program, c.folder, environment_with("A", "B")});
            ADD_FAILURE() << c.program;
        } catch (const std::system_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot start " + c.program.string() + ": " + c.reason);
        }
        EXPECT_EQ(testing::child_processes(), children) << c.program;
    }
}

TEST(Process, WritingToAnEndedChildFailsQuietly) {
    testing::TempFolder folder;
    auto process = Process::start(
        {testing::write_script(folder, "quit.sh", "exit 0\n"), folder.path(), environment_with("A", "B")});
    // Waiting first makes sure the reader of the pipe has gone. The write must then return false;
    // an unhandled SIGPIPE would end the whole test program.
    ASSERT_EQ(process->wait_for_exit(5s), 0);
    EXPECT_FALSE(process->write_input(std::string(1 << 16, 'x')));
    process->close_input();
    EXPECT_FALSE(process->write_input("late\n"));
}

TEST(Process, EndingTheJobKillsWhatTheChildStarted) {
    testing::TempFolder folder;
    // One child waits for its own child; the other, a launcher, has already gone.
    const std::string bodies[] = {"sleep 300 &\necho $!\nwait\n", "sleep 300 &\necho $!\nexit 0\n"};
    for (const std::string& body : bodies) {
        auto process = Process::start(
            {testing::write_script(folder, "parent.sh", body), folder.path(), environment_with("A", "B")});
        const long grandchild = first_number(*process);
        EXPECT_TRUE(testing::process_alive(grandchild));
        process->end_job();
        EXPECT_TRUE(testing::gone_within(grandchild, 2s)) << body;
        EXPECT_TRUE(testing::gone_within(process->id(), 2s));
        // Only the presence of a code is checked, as one script is killed while waiting and the
        // other may have left with 0.
        EXPECT_TRUE(process->exit_code().has_value());
    }
}

TEST(Process, KillEndsTheChildAlone) {
    testing::TempFolder folder;
    auto process = Process::start({testing::write_script(folder, "parent.sh", "sleep 300 &\necho $!\nwait\n"),
                                   folder.path(), environment_with("A", "B")});
    const long grandchild = first_number(*process);
    process->kill();
    // Death by a signal is reported as the negated signal number: SIGKILL is 9, hence -9.
    EXPECT_EQ(process->wait_for_exit(2s), -9);
    EXPECT_TRUE(testing::process_alive(grandchild));
    // The job can still be ended after its first process has died and been waited for.
    process->end_job();
    EXPECT_TRUE(testing::gone_within(grandchild, 2s));
}

TEST(Process, CancelledReadsReturnWhenAnEscapedProcessHoldsTheStream) {
    testing::TempFolder folder;
    // setsid moves the inner shell to a new session, out of reach of end_job, while it keeps the
    // output pipe open. Its exec keeps the process id, so the number printed is that of the sleep.
    auto process =
        Process::start({testing::write_script(folder, "escape.sh", "setsid sh -c 'echo $$; exec sleep 300' &\nwait\n"),
                        folder.path(), environment_with("A", "B")});
    const long escaped = first_number(*process);
    process->end_job();
    EXPECT_TRUE(testing::process_alive(escaped));
    std::thread reader([&] { (void)read_all(*process, ProcessStream::output); });
    // Gives the reader time to block in read, so that cancel_reads has to wake it; otherwise join
    // could last as long as the sleep.
    std::this_thread::sleep_for(50ms);
    process->cancel_reads();
    reader.join();
    ::kill(static_cast<pid_t>(escaped), SIGKILL);
}

}  // namespace
}  // namespace kx
