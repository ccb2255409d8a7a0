#pragma once
// The program's version text and the strings derived from it.

#include <array>
#include <string>
#include <string_view>

namespace kx {

inline constexpr std::string_view VERSION = "0.9.36-beta";

struct ParsedVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    std::string tag;  // letters as written, empty when there is none
    int tag_number = 0;
};

// Throws std::invalid_argument("Unparseable version: '...' (expected e.g. ...)").
[[nodiscard]] ParsedVersion parse_version(std::string_view version = VERSION);

// "0.9.36-beta" -> "0.9.36 Beta", "1.2.3-rc2" -> "1.2.3 RC2".
[[nodiscard]] std::string display_version(std::string_view version = VERSION);

// major, minor, patch, tag number: the Windows file version.
[[nodiscard]] std::array<int, 4> file_version(std::string_view version = VERSION);

// "build YYYY-MM-DD HH:MM" for the packaged executable, "running from source" otherwise.
[[nodiscard]] std::string build_stamp();

}  // namespace kx
