#include "platform/shared_library.h"

#include <dlfcn.h>

namespace kx {

struct SharedLibrary::Handle {
    void* library = nullptr;
    ~Handle() {
        if (library) dlclose(library);
    }
};

std::variant<SharedLibrary, std::string> SharedLibrary::open(const std::filesystem::path& path) {
    // dlopen searches the library path for a bare name; an absolute path is opened as it is.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    void* library = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        return std::string(reason ? reason : "cannot load " + absolute.string());
    }
    auto handle = std::make_shared<Handle>();
    handle->library = library;
    return SharedLibrary(std::move(handle));
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_->library, name); }

std::string shared_library_file_name(const std::string& name) { return "lib" + name + ".so"; }

}  // namespace kx
