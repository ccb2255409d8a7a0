/*
 * Starts a child program on Windows and talks to it through three anonymous pipes. Process::start
 * makes the pipes, creates the child suspended with only its own pipe ends inherited, puts it in a
 * job and then resumes it; the resulting Win32Process owns the process handle, the job and this
 * program's pipe ends. Input is written under a mutex, while reads and the end of the job are
 * coordinated by atomics. Environment text is UTF-8 outside and UTF-16 towards the system,
 * converted in both directions here.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace kx {

namespace {

std::wstring _wide(std::string_view text) {
    if (text.empty()) return {};
    // The first call only measures, the second fills. The length is passed explicitly because a
    // string_view need not end in a null, so the size counts no terminator either.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

std::string _narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

// True when `entry` is "name=..." in any letter case: for the name "PATH", "Path=C:\x" has '=' at
// index 4 and matches, while "PATHEXT=.EXE" has 'E' there and does not. The size test keeps that
// index inside the entry.
bool _same_name(std::string_view entry, std::string_view name) {
    if (entry.size() <= name.size() || entry[name.size()] != '=') return false;
    return std::equal(name.begin(), name.end(), entry.begin(), [](char a, char b) {
        return std::towupper(static_cast<unsigned char>(a)) == std::towupper(static_cast<unsigned char>(b));
    });
}

// Owns one handle and closes it once. Moving or release() leaves null behind, so the former owner
// closes nothing.
struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : value(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : value(std::exchange(other.value, nullptr)) {}
    void reset() noexcept {
        if (value && value != INVALID_HANDLE_VALUE) CloseHandle(value);
        value = nullptr;
    }
    HANDLE release() noexcept { return std::exchange(value, nullptr); }
};

// Reads GetLastError, so call it straight after the failed call, before another system call can
// replace the reason.
[[noreturn]] void _fail(const std::string& what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// An inheritable pipe whose parent end is not inherited.
void _make_pipe(Handle& read_end, Handle& write_end, bool child_reads) {
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reader = nullptr, writer = nullptr;
    if (!CreatePipe(&reader, &writer, &security, 0)) _fail("Cannot create a pipe");
    read_end.value = reader;
    write_end.value = writer;
    // Both ends were created inheritable; this takes the parent's end back out. A child holding
    // the write end of its own input would never see that input end.
    SetHandleInformation(child_reads ? writer : reader, HANDLE_FLAG_INHERIT, 0);
}

// The job of an engine: its processes are killed when the handle closes. Null on any failure,
// and the engine then runs unconfined.
HANDLE _confine(HANDLE process) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)) ||
        !AssignProcessToJobObject(job, process)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// A running child. The pipe handles close through their Handle members after the destructor's
// body, whereas the process handle is a plain HANDLE and is closed there by hand.
class Win32Process final : public Process {
public:
    Win32Process(PROCESS_INFORMATION info, HANDLE job, Handle input, Handle output, Handle error)
        : process_(info.hProcess),
          id_(info.dwProcessId),
          job_(job),
          input_(std::move(input)),
          output_(std::move(output)),
          error_(std::move(error)) {}

    ~Win32Process() override {
        end_job();
        CloseHandle(process_);
    }

    long id() const override { return static_cast<long>(id_); }

    bool write_input(std::string_view data) override {
        std::lock_guard lock(input_mutex_);
        if (!input_.value) return false;
        while (!data.empty()) {
            DWORD written = 0;
            // At most 1 MiB goes out per call, which also keeps the size within a DWORD: 2.5 MiB
            // takes at least three rounds. The view advances by what was really written.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
            if (!WriteFile(input_.value, data.data(), chunk, &written, nullptr)) return false;
            data.remove_prefix(written);
        }
        return true;
    }

    void close_input() noexcept override {
        std::lock_guard lock(input_mutex_);
        input_.reset();
    }

    std::size_t read(ProcessStream stream, char* buffer, std::size_t size) override {
        if (cancelled_) return 0;
        HANDLE handle = stream == ProcessStream::output ? output_.value : error_.value;
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
        // ReadFile fails once the write ends are closed and the pipe is drained, which gives the 0
        // for end of stream. The flag is tested again so that bytes arriving during a cancel are
        // dropped.
        if (!ReadFile(handle, buffer, wanted, &count, nullptr) || cancelled_) return 0;
        return count;
    }

    void cancel_reads() noexcept override {
        // The flag is set before the cancelling, so a read that is woken, or one that starts
        // later, finds it and returns 0.
        cancelled_ = true;
        CancelIoEx(output_.value, nullptr);
        CancelIoEx(error_.value, nullptr);
    }

    // A limit of zero makes the wait a mere look at the process.
    std::optional<int> exit_code() override { return wait_for_exit(std::chrono::milliseconds(0)); }

    std::optional<int> wait_for_exit(std::chrono::milliseconds limit) override {
        // The wait decides whether the child has ended, not the code: GetExitCodeProcess also
        // succeeds for a running process and then gives 259, which a program may return itself.
        if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
        return static_cast<int>(code);
    }

    void kill() noexcept override { TerminateProcess(process_, 1); }

    // False from the start when _confine failed, and false after end_job.
    bool has_job() const override { return job_.load() != nullptr; }

    void end_job() noexcept override {
        // Forgotten first, so that the job is ended at most once.
        if (HANDLE job = job_.exchange(nullptr)) {
            TerminateJobObject(job, 1);
            CloseHandle(job);
        }
    }

private:
    HANDLE process_;
    DWORD id_;
    std::atomic<HANDLE> job_;
    std::mutex input_mutex_;
    Handle input_;
    Handle output_;
    Handle error_;
    std::atomic<bool> cancelled_{false};
};

// Builds the block CreateProcessW reads: entries sorted by name without regard to case, each ended
// by a null, with one more null after the last. "B=2" and "A=1" become A=1, null, B=2, null, null.
std::wstring _environment_block(const Environment& environment) {
    std::vector<std::wstring> entries;
    for (const std::string& entry : environment) entries.push_back(_wide(entry));
    std::sort(entries.begin(), entries.end(),
              [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

}  // namespace

Environment program_environment() {
    Environment result;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        // The system's block has the same form, so an empty string ends it. Each step skips the
        // text and its null: 4 characters for "A=1".
        for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) result.push_back(_narrow(entry));
        FreeEnvironmentStringsW(strings);
    }
    return result;
}

Environment environment_with(std::string_view name, std::string_view value) {
    Environment result = program_environment();
    std::erase_if(result, [&](const std::string& entry) { return _same_name(entry, name); });
    result.push_back(std::string(name) + "=" + std::string(value));
    return result;
}

std::unique_ptr<Process> Process::start(const ProcessStart& how) {
    // The child_ ends stay local and close when start returns. While this program held a write end
    // of the output or error pipe, reading it would never reach the end.
    Handle child_input, input, output, child_output, error, child_error;
    _make_pipe(child_input, input, true);
    _make_pipe(output, child_output, false);
    _make_pipe(error, child_error, false);

    // Only the three pipe ends are inherited, so engines started side by side do not hold
    // each other's pipes open.
    HANDLE inherited[] = {child_input.value, child_output.value, child_error.value};
    SIZE_T list_size = 0;
    // Called without a list, this fails by design and only reports the size needed.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<char> list_memory(list_size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) _fail("Cannot prepare the engine start");
    // Declared after list_memory, so it is destroyed first and the list is deleted while its
    // memory still exists.
    struct ListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListGuard() { DeleteProcThreadAttributeList(list); }
    } guard{attributes};
    // The list keeps a pointer to `inherited` rather than a copy, so the array must live until the
    // process is created.
    if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof(inherited),
                                   nullptr, nullptr)) {
        _fail("Cannot prepare the engine start");
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = child_input.value;
    startup.StartupInfo.hStdOutput = child_output.value;
    startup.StartupInfo.hStdError = child_error.value;
    startup.lpAttributeList = attributes;

    // The file alone is the command line; a batch file runs in its command interpreter.
    std::wstring command_line = L"\"" + std::filesystem::absolute(how.program).wstring() + L"\"";
    std::wstring environment = _environment_block(how.environment);
    const std::wstring folder = how.working_directory.wstring();
    PROCESS_INFORMATION info{};
    // Suspended until it is in its job, so that nothing it starts escapes the job.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
    // CreateProcessW may write into the command line, hence the mutable buffer. Handle inheritance
    // must be TRUE for the handle list to work; the list then narrows it to the three ends.
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, flags, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info)) {
        _fail("Cannot start " + how.program.string());
    }
    HANDLE job = _confine(info.hProcess);
    // Resumed whether or not a job was made, since without this the child would stay suspended for
    // good.
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    // The process handle passes to the object here; the thread handle was needed only for
    // resuming.
    return std::make_unique<Win32Process>(info, job, std::move(input), std::move(output), std::move(error));
}

}  // namespace kx
