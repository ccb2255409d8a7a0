#include "platform/user_paths.h"

#include <cstdlib>

namespace kx {

namespace fs = std::filesystem;

fs::path home_directory() {
    const char* home = std::getenv("HOME");
    return home ? fs::path(home) : fs::path();
}

fs::path running_program_path() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

}  // namespace kx
