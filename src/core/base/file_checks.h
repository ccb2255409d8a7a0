#pragma once
// Questions about files on disk that a missing file, a bad name or a folder without access answer
// with "no" instead of an exception. Any thread.

#include <filesystem>
#include <system_error>

namespace kx {

// True when `path` names a regular file, following links.
[[nodiscard]] inline bool regular_file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace kx
