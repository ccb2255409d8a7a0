#include "platform/durable_write.h"

#include <cstdio>

#include "platform/open_file.h"
#include "platform/sync_to_disk.h"

namespace kx {

bool write_file_durably(const std::filesystem::path& file, std::string_view content) noexcept {
    std::FILE* stream = open_file(file, "wb");
    if (!stream) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), stream) == content.size();
    ok = std::fflush(stream) == 0 && ok;
    ok = ok && sync_to_disk(stream);
    ok = std::fclose(stream) == 0 && ok;
    return ok;
}

bool append_file_durably(const std::filesystem::path& file, std::string_view content) noexcept {
    std::FILE* stream = open_file(file, "ab");
    if (!stream) return false;
    // Unbuffered, the whole content goes to the system in one write rather than in buffer-sized parts.
    bool ok = std::setvbuf(stream, nullptr, _IONBF, 0) == 0;
    ok = ok && std::fwrite(content.data(), 1, content.size(), stream) == content.size();
    ok = std::fflush(stream) == 0 && ok;
    ok = ok && sync_to_disk(stream);
    ok = std::fclose(stream) == 0 && ok;
    return ok;
}

}  // namespace kx
