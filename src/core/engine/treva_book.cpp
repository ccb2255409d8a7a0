#include "core/engine/treva_book.h"

#include "core/base/file_checks.h"
#include "core/base/text_helpers.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

fs::path _book_in(const fs::path& engine_file) { return engine_file.parent_path() / TREVA_BOOK_FILE; }

}  // namespace

std::optional<fs::path> treva_book_destination(const fs::path& engine_file, const fs::path& bundled_treva) {
    if (!ascii_lower(engine_file.filename().string()).starts_with("treva")) return std::nullopt;
    if (regular_file_exists(_book_in(engine_file)) || !regular_file_exists(_book_in(bundled_treva)))
        return std::nullopt;
    return engine_file.parent_path();
}

std::string copy_treva_book(const fs::path& bundled_treva, const fs::path& folder) {
    std::error_code error;
    const fs::path source = _book_in(bundled_treva);
    const fs::path target = folder / TREVA_BOOK_FILE;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error) return error.message();
    const auto written = fs::last_write_time(source, error);
    if (!error) fs::last_write_time(target, written, error);
    return {};
}

}  // namespace kx
