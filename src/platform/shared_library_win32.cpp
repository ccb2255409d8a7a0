#include "platform/shared_library.h"

#include <windows.h>

namespace kx {

struct SharedLibrary::Handle {
    HMODULE library = nullptr;
    ~Handle() {
        if (library) FreeLibrary(library);
    }
};

std::variant<SharedLibrary, std::string> SharedLibrary::open(const std::filesystem::path& path) {
    // The library's own folder and System32 only, so that a DLL planted in the working folder or on
    // PATH is never picked up as a dependency.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    HMODULE library = LoadLibraryExW(absolute.c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) return "cannot load " + absolute.string() + " (error " + std::to_string(GetLastError()) + ")";
    auto handle = std::make_shared<Handle>();
    handle->library = library;
    return SharedLibrary(std::move(handle));
}

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(handle_->library, name));
}

std::string shared_library_file_name(const std::string& name) { return name + ".dll"; }

}  // namespace kx
