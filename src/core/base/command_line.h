#pragma once
// The console's command line: the self-test switches, and a game or position file to open the way
// OPEN does (what a file manager passes on a double click).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// The first argument that is not a switch ("-..."); after "--" every argument is a file, so a file
// whose name begins with "-" can still be given. Nothing when there is none.
[[nodiscard]] std::optional<std::filesystem::path> file_argument(const std::vector<std::string>& arguments);

}  // namespace kx
