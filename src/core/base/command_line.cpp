#include "core/base/command_line.h"

namespace kx {

std::optional<std::filesystem::path> file_argument(const std::vector<std::string>& arguments) {
    bool switches_over = false;
    for (const std::string& argument : arguments) {
        if (argument.empty()) continue;
        if (!switches_over && argument == "--") {
            switches_over = true;
            continue;
        }
        if (switches_over || argument.front() != '-') return std::filesystem::path(argument);
    }
    return std::nullopt;
}

}  // namespace kx
