#include "platform/user_paths.h"

#include <windows.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace kx {

namespace fs = std::filesystem;

fs::path home_directory() {
    // The narrow value, as the rest of the program reads its environment.
    const char* home = std::getenv("USERPROFILE");
    return home ? fs::path(home) : fs::path();
}

fs::path running_program_path() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return fs::path(std::wstring(buffer, length));
}

}  // namespace kx
