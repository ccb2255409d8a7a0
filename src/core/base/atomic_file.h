#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written.

#include <filesystem>
#include <string_view>

namespace kx {

// Writes `content` to a temporary twin in the same folder, flushes it to disk and renames it
// over `target`. On any failure the twin is removed, `target` is untouched and false is returned.
[[nodiscard]] bool write_file_atomically(const std::filesystem::path& target, std::string_view content);

}  // namespace kx
