#pragma once
// Starting a child on POSIX so that nothing of it outlives this program, however this program
// ends (SIGKILL included), as a Win32 job object that kills on close does.
//
// The child leads a new process group. Beside it, in the same group, runs a watcher: a second
// child of ours, a shell that ignores every signal and holds no descriptor but the read end of
// a "lifeline" pipe whose only writer is this program. When the lifeline ends (this program
// died, or closed it) the watcher kills the whole group with SIGKILL, itself included.
//
// The child waits at a "gate" pipe and runs its program only once the watcher says it is in the
// group, so the program never runs unwatched. Should this program die before the watcher came,
// the gate ends without a word and the child leaves without running anything; should it die
// after, the watcher sees its lifeline end.
//
// PR_SET_PDEATHSIG would not do: Linux sends it when the thread that forked ends, not the
// process, and engines are started on short-lived worker threads.
//
// Both are children of this program, so the caller collects both. Call from any thread.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace kx {

struct Pipe {
    int read = -1;
    int write = -1;
};

// Both ends close on exec. Throws std::system_error.
[[nodiscard]] Pipe make_pipe();
void close_fd(int& fd) noexcept;
void close_pipe(Pipe& pipe) noexcept;

// The child's ends of its three stream pipes; they become its standard input, output and error.
struct ChildStreams {
    int input;
    int output;
    int error;
};

struct WatchedChild {
    pid_t pid;      // leads the group: the group's number is the child's
    pid_t watcher;  // in the same group
    int lifeline;   // our write end: closing it makes the watcher kill the group
};

// Starts `how.program` with `arguments` after its own name. Throws std::system_error with the system's reason when
// it cannot run (a missing or non-executable file, a missing folder, no processes left); then
// nothing of it is left behind.
[[nodiscard]] WatchedChild launch_watched(const ProcessStart& how, ChildStreams streams,
                                          const std::vector<std::string>& arguments = {});

}  // namespace kx
