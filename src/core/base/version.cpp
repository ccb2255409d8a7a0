#include "core/base/version.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "core/base/app_paths.h"
#include "core/base/local_time.h"

namespace kx {

namespace {

[[noreturn]] void _unparseable(std::string_view version) {
    throw std::invalid_argument("Unparseable version: '" + std::string(version) +
                                "' (expected e.g. '0.9.1-beta' or '1.0.0')");
}

// Reads a run of digits at `pos`; false when there is none or it overflows.
bool _read_number(std::string_view text, size_t& pos, int& value) {
    const size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos == start) return false;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + pos, value);
    return error == std::errc() && end == text.data() + pos;
}

}  // namespace

ParsedVersion parse_version(std::string_view version) {
    ParsedVersion parsed;
    size_t pos = 0;
    if (!_read_number(version, pos, parsed.major)) _unparseable(version);
    for (int* part : {&parsed.minor, &parsed.patch}) {
        if (pos >= version.size() || version[pos] != '.') _unparseable(version);
        ++pos;
        if (!_read_number(version, pos, *part)) _unparseable(version);
    }
    if (pos == version.size()) return parsed;
    if (version[pos] != '-') _unparseable(version);
    ++pos;
    const size_t tag_start = pos;
    while (pos < version.size() && std::isalpha(static_cast<unsigned char>(version[pos]))) ++pos;
    if (pos == tag_start) _unparseable(version);
    parsed.tag = std::string(version.substr(tag_start, pos - tag_start));
    if (pos < version.size() && !_read_number(version, pos, parsed.tag_number)) _unparseable(version);
    if (pos != version.size()) _unparseable(version);
    return parsed;
}

std::string display_version(std::string_view version) {
    const ParsedVersion parsed = parse_version(version);
    std::string text = std::to_string(parsed.major) + "." + std::to_string(parsed.minor) + "." +
                       std::to_string(parsed.patch);
    if (parsed.tag.empty()) return text;
    std::string tag;
    for (char c : parsed.tag) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tag == "rc") {
        tag = "RC";
    } else {
        tag[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(tag[0])));
    }
    text += " " + tag;
    if (parsed.tag_number != 0) text += std::to_string(parsed.tag_number);
    return text;
}

std::array<int, 4> file_version(std::string_view version) {
    const ParsedVersion parsed = parse_version(version);
    return {parsed.major, parsed.minor, parsed.patch, parsed.tag_number};
}

std::string build_stamp() {
    if (!is_frozen()) return "running from source";
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(executable_path(), error);
    if (error) return "build time unknown";
    const auto system_time = std::chrono::file_clock::to_sys(modified);
    return "build " + format_local_time(system_time, "%Y-%m-%d %H:%M");
}

}  // namespace kx
