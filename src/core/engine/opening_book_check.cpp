#include "core/engine/opening_book_check.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

std::uint64_t _key(const std::array<unsigned char, POLYGLOT_ENTRY_BYTES>& entry) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) key = key << 8 | entry[i];
    return key;
}

std::string _polyglot_problem(std::ifstream& in, std::uintmax_t size) {
    if (size % POLYGLOT_ENTRY_BYTES != 0) return "Its size is not a whole number of Polyglot book entries.";
    std::array<unsigned char, POLYGLOT_ENTRY_BYTES> entry{};
    std::uint64_t previous = 0;
    while (in.read(reinterpret_cast<char*>(entry.data()), entry.size())) {
        const std::uint64_t key = _key(entry);
        if (key < previous) return "Its entries are not in the order of a Polyglot book.";
        previous = key;
    }
    if (in.bad()) return "It could not be read.";
    return {};
}

}  // namespace

std::string opening_book_problem(const std::filesystem::path& book) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(book, error);
    if (error) return book.filename().string() + ": " + error.message();
    if (size == 0) return book.filename().string() + " is empty.";
    std::ifstream in(book, std::ios::binary);
    if (!in) return book.filename().string() + " could not be opened.";
    if (ascii_lower(book.extension().string()) != ".bin") return {};
    const std::string problem = _polyglot_problem(in, size);
    return problem.empty() ? problem : book.filename().string() + " is not a Polyglot opening book. " + problem;
}

}  // namespace kx
