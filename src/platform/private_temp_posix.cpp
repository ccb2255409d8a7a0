/*
 * Makes a per-user folder under the system's temporary directory and writes files that must not
 * exist yet. Failed system calls come back as nullopt or a NewFileWrite value.
 */
#include "platform/private_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kx {

namespace fs = std::filesystem;

std::optional<fs::path> private_temp_folder(std::string_view stem) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return std::nullopt;
    const fs::path folder = temporary / (std::string(stem) + "-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    // lstat does not follow a link, so a link by this name fails the directory test below, even
    // one that points to a folder.
    if (::lstat(folder.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return std::nullopt;
    // A folder from an earlier run may be wider: 0755 & 077 leaves 055, so it is set back to 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

NewFileWrite write_new_private_file(const fs::path& file, std::string_view content) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? NewFileWrite::already_exists : NewFileWrite::failed;
    bool ok = true;
    while (ok && !content.empty()) {
        const ssize_t count = ::write(fd, content.data(), content.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) ok = false;
        else content.remove_prefix(static_cast<std::size_t>(count));
    }
    // close stands first so that it runs after a failed write too.
    ok = ::close(fd) == 0 && ok;
    return ok ? NewFileWrite::written : NewFileWrite::failed;
}

}  // namespace kx
