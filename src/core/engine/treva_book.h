#pragma once
// TREVA engines read their opening book ENGOPEN.TXT from their own folder and fail the handshake
// without it. When another TREVA engine lacks it, the program offers to copy the bundled one there.

#include <filesystem>
#include <optional>
#include <string>

namespace kx {

inline constexpr const char* TREVA_BOOK_FILE = "ENGOPEN.TXT";

// The folder to copy the book to, when the offer applies: the file's name starts with "treva" in any
// case, its folder has no book and the bundled TREVA96's folder has one.
[[nodiscard]] std::optional<std::filesystem::path> treva_book_destination(const std::filesystem::path& engine_file,
                                                                          const std::filesystem::path& bundled_treva);

// Copies the bundled book into `folder`, keeping its file times. Empty on success, else the reason.
[[nodiscard]] std::string copy_treva_book(const std::filesystem::path& bundled_treva, const std::filesystem::path& folder);

}  // namespace kx
