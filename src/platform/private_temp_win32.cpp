/*
 * Makes a named folder in the temporary directory and writes files that must not exist yet.
 * Failures come back as nullopt or a NewFileWrite value.
 */
#include "platform/private_temp.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

namespace kx {

namespace fs = std::filesystem;

std::optional<fs::path> private_temp_folder(std::string_view stem) {
    // The temporary folder on Windows is the user's own.
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return std::nullopt;
    const fs::path folder = temporary / std::string(stem);
    // The error is not looked at here, since a folder that already exists will do; the check below
    // decides. symlink_status does not follow a link, so a symbolic link is not taken for a
    // directory.
    fs::create_directory(folder, error);
    if (!fs::is_directory(fs::symlink_status(folder, error))) return std::nullopt;
    return folder;
}

NewFileWrite write_new_private_file(const fs::path& file, std::string_view content) {
    const int fd = ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return errno == EEXIST ? NewFileWrite::already_exists : NewFileWrite::failed;
    bool ok = true;
    while (ok && !content.empty()) {
        // _write returns an int, so a chunk above INT_MAX could not be reported back as a count.
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(content.size(), INT_MAX));
        const int count = ::_write(fd, content.data(), chunk);
        if (count <= 0) ok = false;
        else content.remove_prefix(static_cast<std::size_t>(count));
    }
    ok = ::_close(fd) == 0 && ok;
    return ok ? NewFileWrite::written : NewFileWrite::failed;
}

}  // namespace kx
