#pragma once
// A look at an opening-book file before an engine is handed it: engines that cannot read a book
// mostly ignore it without a word, so the user would never learn that the book is not in use.
// A ".bin" file must be a Polyglot book: whole 16-byte entries sorted by their position key.
// Books of other formats are only checked for being a readable, non-empty file.

#include <filesystem>
#include <string>

namespace kx {

inline constexpr std::size_t POLYGLOT_ENTRY_BYTES = 16;

// Empty when the file looks like a book, else the reason for the user.
[[nodiscard]] std::string opening_book_problem(const std::filesystem::path& book);

}  // namespace kx
