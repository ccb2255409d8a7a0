#include "core/base/atomic_file.h"

#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kx {

namespace fs = std::filesystem;

namespace {

bool _write_and_sync(const fs::path& path, std::string_view content) {
#ifdef _WIN32
    std::FILE* file = _wfopen(path.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
    if (!file) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    ok = std::fflush(file) == 0 && ok;
#ifdef _WIN32
    ok = ok && _commit(_fileno(file)) == 0;
#else
    ok = ok && fsync(fileno(file)) == 0;
#endif
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

bool write_file_atomically(const fs::path& target, std::string_view content) {
    fs::path twin = target;
    twin += ".tmp";
    std::error_code error;
    if (!_write_and_sync(twin, content)) {
        fs::remove(twin, error);
        return false;
    }
    fs::rename(twin, target, error);
    if (error) {
        fs::remove(twin, error);
        return false;
    }
    return true;
}

}  // namespace kx
