#pragma once
// Loading the electronic-board package. It is looked for beside the running program only: a
// library in the working folder or a folder the user can write to would run its code as ours.

#include <filesystem>
#include <string>
#include <variant>

#include "ortle/board_package.h"
#include "platform/shared_library.h"

namespace kx {

inline constexpr const char* BOARD_PACKAGE_NAME = "ortle";

struct BoardPackage {
    SharedLibrary library;
    const ortle::PackageEntry* entry = nullptr;
};

// The package in `program_folder`, or why it cannot be used.
[[nodiscard]] std::variant<BoardPackage, std::string> load_board_package(const std::filesystem::path& program_folder);

}  // namespace kx
