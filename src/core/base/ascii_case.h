#pragma once
// Letter case of the program's own texts (labels, levels, control names), which are ASCII.
// Other bytes, UTF-8 sequences included, pass unchanged.

#include <string>
#include <string_view>

namespace kx {

[[nodiscard]] inline std::string ascii_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

[[nodiscard]] inline std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

}  // namespace kx
