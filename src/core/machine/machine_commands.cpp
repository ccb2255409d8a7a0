#include "core/machine/machine_commands.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr const char* FOLDER_PREFIX = "kelmorathix-";
constexpr const char* FILE_PREFIX = "kelmorathix_";
constexpr const char* FILE_SUFFIX = ".cmd";
constexpr const char* PART_SUFFIX = ".part";

fs::path _part_of(const fs::path& file) {
    fs::path part = file;
    part += PART_SUFFIX;
    return part;
}

#ifdef _WIN32

// The temporary folder on Windows is the user's own.
std::optional<fs::path> _own_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directory(folder, error);
    if (!fs::is_directory(fs::symlink_status(folder, error))) return std::nullopt;
    return folder;
}

int _open_exclusive(const fs::path& part) {
    return _wopen(part.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

bool _write_all(int fd, const std::string& text) {
    return _write(fd, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
}

int _close(int fd) { return ::_close(fd); }

#else

std::optional<fs::path> _own_folder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

int _open_exclusive(const fs::path& part) {
    return ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool _write_all(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

int _close(int fd) { return ::close(fd); }

#endif

std::string _folder_name() {
#ifdef _WIN32
    return "kelmorathix";
#else
    return FOLDER_PREFIX + std::to_string(::geteuid());
#endif
}

}  // namespace

std::optional<fs::path> command_folder() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return std::nullopt;
    return _own_folder(temporary / _folder_name());
}

fs::path new_command_file_path(const fs::path& folder) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::random_device source;
    std::string name = FILE_PREFIX;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) name += HEX[bits & 15];
    }
    return folder / (name + FILE_SUFFIX);
}

std::optional<std::string> command_file_text(const std::vector<std::string>& lines) {
    if (lines.empty()) return std::string(1, '\n');
    std::string text;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c < 0x20 || c > 0x7E) return std::nullopt;
        }
        text += line;
        text += '\n';
    }
    return text;
}

bool write_command_file(const fs::path& file, const std::vector<std::string>& lines) {
    const auto text = command_file_text(lines);
    if (!text) return false;
    const fs::path part = _part_of(file);
    int fd = _open_exclusive(part);
    if (fd < 0 && errno == EEXIST) {
        // A twin left by a write that died half-way: ours, since nobody else can write here.
        std::error_code ignored;
        fs::remove(part, ignored);
        fd = _open_exclusive(part);
    }
    if (fd < 0) return false;
    bool ok = _write_all(fd, *text);
    ok = _close(fd) == 0 && ok;
    std::error_code error;
    if (ok) fs::rename(part, file, error);
    if (!ok || error) {
        fs::remove(part, error);
        return false;
    }
    return true;
}

void delete_command_file(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(_part_of(file), ignored);
}

CommandFile::~CommandFile() { remove(); }

std::optional<fs::path> CommandFile::renew() {
    std::lock_guard lock(mutex_);
    if (path_) delete_command_file(*path_);
    path_.reset();
    if (const auto folder = command_folder()) path_ = new_command_file_path(*folder);
    return path_;
}

std::optional<fs::path> CommandFile::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

bool CommandFile::write(const std::vector<std::string>& lines) {
    std::lock_guard lock(mutex_);
    return path_ && write_command_file(*path_, lines);
}

void CommandFile::remove() {
    std::lock_guard lock(mutex_);
    if (path_) delete_command_file(*path_);
    path_.reset();
}

}  // namespace kx
