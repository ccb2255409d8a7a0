#include "core/base/app_paths.h"

#include <cstdlib>

#include "core/base/text_helpers.h"
#include "platform/file_names.h"
#include "platform/user_paths.h"

#ifndef KX_SOURCE_ROOT
#define KX_SOURCE_ROOT "."
#endif

namespace kx {

namespace fs = std::filesystem;

namespace {

std::string _environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path _home_directory() {
    fs::path home = home_directory();
    return home.empty() ? fs::current_path() : home;
}

}  // namespace

fs::path executable_path() { return running_program_path(); }

fs::path program_directory() { return executable_path().parent_path(); }

bool is_frozen(const fs::path& program_dir) {
    std::error_code error;
    return !program_dir.empty() && fs::is_directory(program_dir / PACKAGED_DATA_FOLDER, error);
}

fs::path user_data_directory(const std::optional<fs::path>& program_dir, std::optional<bool> frozen) {
    const fs::path folder = program_dir.value_or(program_directory());
    if (frozen.value_or(is_frozen(folder))) {
        std::error_code error;
        if (fs::is_regular_file(folder / PORTABLE_MARKER, error)) return folder / PORTABLE_DATA_FOLDER_NAME;
    }
    const std::string local_app_data = _environment("LOCALAPPDATA");
    const fs::path base = local_app_data.empty() ? _home_directory() : fs::path(local_app_data);
    return base / USER_DATA_FOLDER_NAME;
}

fs::path resource_root() { return is_frozen() ? program_directory() : fs::path(KX_SOURCE_ROOT); }

fs::path assets_directory() { return resource_root() / "assets"; }

fs::path packaged_data_directory() {
    return is_frozen() ? resource_root() / PACKAGED_DATA_FOLDER : resource_root() / "data";
}

DeliveredEngines delivered_engine_paths(const fs::path& root, bool frozen) {
    const fs::path base = frozen ? root / "engine" : root / "assets" / "engines";
    const auto exe = [](const char* name) { return std::string(name) + executable_suffix(); };
    return {
        .quellon = frozen ? base / exe("QuellonCpp") : base / "quellon" / exe("QuellonCpp"),
        .treva96 = base / "treva96" / exe("TREVA96"),
        .vantrosk = base / "vantrosk" / exe("Vantrosk"),
        .ostlinder = base / "ostlinder" / exe("Ostlinder"),
    };
}

DeliveredEngines delivered_engine_paths() { return delivered_engine_paths(resource_root(), is_frozen()); }

std::string normalised_path(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    const std::string text = absolute.lexically_normal().string();
    return file_names_ignore_case() ? ascii_lower(text) : text;
}

}  // namespace kx
