// A child for the Win32 process tests, told what to do by KX_CHILD_MODE (the process layer starts
// programs without arguments):
//   echo        each input line back on the output, "err:" and the line on the error stream; at the
//               end of the input, KELMORATHIX_COMMANDS and the working folder, then exit code 7
//   grandchild  starts a "sleep" copy of itself outside any wait, writes that copy's process id to
//               the file KX_CHILD_PID_FILE, then sleeps
//   sleep       sleeps for a minute
//   arguments   its arguments, one "arg=" line each, then the working folder (as an emulator that a
//               batch file starts)
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string _variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int _echo() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << line << std::endl;
        std::cerr << "err:" << line << std::endl;
    }
    std::cout << "commands=" << _variable("KELMORATHIX_COMMANDS") << std::endl;
    std::cout << "folder=" << std::filesystem::current_path().string() << std::endl;
    return 7;
}

int _arguments(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) std::cout << "arg=" << argv[i] << std::endl;
    std::cout << "folder=" << std::filesystem::current_path().string() << std::endl;
    return 0;
}

int _grandchild() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"KX_CHILD_MODE", L"sleep");
    std::wstring command = std::wstring(L"\"") + self + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return 2;
    std::ofstream(_variable("KX_CHILD_PID_FILE")) << started.dwProcessId << "\n";
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    std::cout << "started" << std::endl;
    Sleep(60000);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = _variable("KX_CHILD_MODE");
    if (mode == "echo") return _echo();
    if (mode == "arguments") return _arguments(argc, argv);
    if (mode == "grandchild") return _grandchild();
    if (mode == "sleep") {
        Sleep(60000);
        return 0;
    }
    std::cerr << "unknown KX_CHILD_MODE " << mode << std::endl;
    return 3;
}
