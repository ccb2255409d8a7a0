#pragma once
// A shared library opened by its full path, kept loaded while the object lives.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace kx {

class SharedLibrary {
public:
    // The library, or the system's reason why it cannot be loaded. Only `path` itself is tried:
    // no search path, no working folder.
    [[nodiscard]] static std::variant<SharedLibrary, std::string> open(const std::filesystem::path& path);

    // The exported symbol, or null.
    [[nodiscard]] void* symbol(const char* name) const;

private:
    struct Handle;
    explicit SharedLibrary(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}
    std::shared_ptr<Handle> handle_;
};

// The platform's file name of a library called `name` ("libortle.so", "ortle.dll").
[[nodiscard]] std::string shared_library_file_name(const std::string& name);

}  // namespace kx
