#include "core/machine/machine_commands.h"

#include <cstdint>
#include <random>

#include "platform/private_temp.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

// POSIX adds "-" and the user's id.
constexpr const char* FOLDER_STEM = "kelmorathix";
constexpr const char* FILE_PREFIX = "kelmorathix_";
constexpr const char* FILE_SUFFIX = ".cmd";
constexpr const char* PART_SUFFIX = ".part";

fs::path _part_of(const fs::path& file) {
    fs::path part = file;
    part += PART_SUFFIX;
    return part;
}

}  // namespace

std::optional<fs::path> command_folder() { return private_temp_folder(FOLDER_STEM); }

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
    NewFileWrite written = write_new_private_file(part, *text);
    if (written == NewFileWrite::already_exists) {
        // A twin left by a write that died half-way: ours, since nobody else can write here.
        std::error_code ignored;
        fs::remove(part, ignored);
        written = write_new_private_file(part, *text);
    }
    if (written == NewFileWrite::already_exists) return false;
    const bool ok = written == NewFileWrite::written;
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
