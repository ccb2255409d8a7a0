/*
 * Writes the traffic trace as JSON lines, with one mutex covering the file, its path and the start
 * time. A set path means that recording is on: starting sets it only after the file has opened,
 * stopping clears it, and recording does nothing without it.
 */
#include "trace_recorder.h"

#include <nlohmann/json.hpp>

namespace ortle {

std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text.push_back(' ');
        // High half first: 0x4f gives "4f".
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 15]);
    }
    return text;
}

std::string TraceRecorder::start(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    // Closing a stream that is not open sets its fail bit; a successful open clears it again.
    out_.close();
    path_.reset();
    std::error_code error;
    // An error here is not reported by itself, since the open below then fails.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) return "cannot write the trace " + path.string();
    path_ = path;
    started_ = std::chrono::steady_clock::now();
    return {};
}

void TraceRecorder::stop() {
    std::lock_guard lock(mutex_);
    out_.close();
    path_.reset();
}

std::optional<std::filesystem::path> TraceRecorder::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void TraceRecorder::record(std::string_view direction, const std::string& port,
                           const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    if (!path_ || bytes.empty()) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const nlohmann::json line = {{"t", seconds}, {"dir", direction}, {"port", port}, {"bytes", hex_bytes(bytes)}};
    out_ << line.dump() << '\n';
    // Flushed per line, so a crash loses no finished entry.
    out_.flush();
}

}  // namespace ortle
