#include "core/base/diagnostic_log.h"

#include <cstdio>
#include <mutex>

#include "core/base/app_paths.h"
#include "core/base/local_time.h"
#include "platform/open_file.h"
#include "platform/process_id.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

// Serialises the size check and the write between threads of this process.
std::mutex log_mutex;

}  // namespace

std::string log_line(std::chrono::system_clock::time_point when, long process_id, std::string_view message) {
    std::string line = format_local_time(when, "%Y-%m-%d %H:%M:%S");
    line += " [" + std::to_string(process_id) + "] ";
    line += message;
    line += '\n';
    return line;
}

void diagnostic_log_to(const fs::path& folder, std::string_view message) noexcept {
    try {
        const std::string line = log_line(std::chrono::system_clock::now(), current_process_id(), message);
        std::lock_guard lock(log_mutex);
        std::error_code error;
        fs::create_directories(folder, error);
        const fs::path path = folder / LOG_FILE_NAME;
        const auto size = fs::file_size(path, error);
        const bool start_new = !error && size > LOG_SIZE_LIMIT;
        std::FILE* file = open_file(path, start_new ? "wb" : "ab");
        if (!file) return;
        // One buffer as large as the line, so the line reaches the file in a single write.
        std::setvbuf(file, nullptr, _IOFBF, line.size() + 1);
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    } catch (...) {
        // Logging never fails outward.
    }
}

void diagnostic_log(std::string_view message) noexcept {
    try {
        diagnostic_log_to(user_data_directory(), message);
    } catch (...) {
    }
}

}  // namespace kx
