#include "core/base/atomic_file.h"

#include <system_error>

#include "platform/durable_write.h"

namespace kx {

namespace fs = std::filesystem;

bool write_file_atomically(const fs::path& target, std::string_view content) {
    fs::path twin = target;
    twin += ".tmp";
    std::error_code error;
    if (!write_file_durably(twin, content)) {
        fs::remove(twin, error);
        return false;
    }
    fs::rename(twin, target, error);
    if (error) {
        fs::remove(twin, error);
        return false;
    }
    return true;
}

}  // namespace kx
