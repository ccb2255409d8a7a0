#pragma once
// Records every byte to and from the board, one JSON line per read or write:
// {"t": seconds since the trace began, "dir": "in" or "out", "port": ..., "bytes": "86 00 43 ..."}.
// Started and stopped from the user-interface thread, written from the I/O thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ortle {

class TraceRecorder {
public:
    // Empty on success, else why the file could not be opened.
    std::string start(const std::filesystem::path& path);
    void stop();
    [[nodiscard]] std::optional<std::filesystem::path> path() const;
    void record(std::string_view direction, const std::string& port, const std::vector<std::uint8_t>& bytes);

private:
    mutable std::mutex mutex_;
    std::ofstream out_;
    std::optional<std::filesystem::path> path_;
    std::chrono::steady_clock::time_point started_{};
};

[[nodiscard]] std::string hex_bytes(const std::vector<std::uint8_t>& bytes);

}  // namespace ortle
