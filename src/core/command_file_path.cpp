#include "core/command_file_path.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace kx {

namespace fs = std::filesystem;

namespace {

std::string _random_hex(int words) {
    std::random_device source;
    std::string text;
    for (int i = 0; i < words; ++i) {
        char part[9];
        std::snprintf(part, sizeof(part), "%08x", static_cast<std::uint32_t>(source()));
        text += part;
    }
    return text;
}

#ifndef _WIN32
bool _private_folder(const fs::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}
#endif

}  // namespace

fs::path command_file_folder(const fs::path& temp_root) {
#ifdef _WIN32
    const fs::path folder = temp_root / "kelmorathix";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
#else
    const fs::path folder = temp_root / ("kelmorathix-" + std::to_string(::getuid()));
    if ((::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && _private_folder(folder)) return folder;
    std::string pattern = (temp_root / "kelmorathix-XXXXXX").string();
    if (::mkdtemp(pattern.data())) return pattern;
    return folder;
#endif
}

fs::path new_command_file_path() {
    std::error_code error;
    fs::path temp_root = fs::temp_directory_path(error);
    if (error) temp_root = fs::current_path(error);
    return command_file_folder(temp_root) / (COMMAND_FILE_PREFIX + _random_hex(4) + COMMAND_FILE_SUFFIX);
}

}  // namespace kx
