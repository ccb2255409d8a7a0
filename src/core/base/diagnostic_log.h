#pragma once
// The program's one log, "kelmorathix.log" in the user data folder.
//
// Callable from any thread; never throws. Each call writes its whole line in one write.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kx {

inline constexpr const char* LOG_FILE_NAME = "kelmorathix.log";
// A file larger than this is emptied before the next line is written.
inline constexpr std::uintmax_t LOG_SIZE_LIMIT = 1'000'000;

// "YYYY-MM-DD HH:MM:SS [pid] message\n", in local time.
[[nodiscard]] std::string log_line(std::chrono::system_clock::time_point when, long process_id,
                                   std::string_view message);

// Appends to the log in `folder`.
void diagnostic_log_to(const std::filesystem::path& folder, std::string_view message) noexcept;

// Appends to the log in the user data folder.
void diagnostic_log(std::string_view message) noexcept;

}  // namespace kx
