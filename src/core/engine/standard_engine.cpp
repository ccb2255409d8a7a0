#include "core/engine/standard_engine.h"

#include <system_error>

namespace kx {

namespace {

bool _is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string _string_setting(const Json& settings, const char* key) {
    if (!settings.is_object()) return {};
    const auto value = settings.find(key);
    return value != settings.end() && value->is_string() ? value->get<std::string>() : std::string{};
}

}  // namespace

StandardEngineChoice choose_standard_engine(const Json& settings, const DeliveredEngines& delivered) {
    StandardEngineChoice choice{delivered.treva96, std::nullopt, {}};
    if (const std::string path = _string_setting(settings, "standard_engine_path"); !path.empty()) {
        if (_is_file(path))
            choice.path = path;
        else
            choice.warning = "The configured standard engine could not be found:\n" + path + "\n\n" + FALLBACK_LINE;
    }
    if (const std::string name = _string_setting(settings, "standard_engine_name"); !name.empty()) {
        if (auto entry = find(settings, name)) {
            if (_is_file(entry->path)) {
                choice.path = entry->path;
                choice.entry = std::move(entry);
                choice.warning.clear();
            } else {
                choice.warning = "The standard engine " + *entry->name + " could not be started from\n" + entry->path +
                                 "\n\n" + FALLBACK_LINE;
            }
        }
    }
    return choice;
}

std::string start_failure_warning(const std::filesystem::path& path, const std::string& explanation) {
    return "The standard engine failed to start:\n" + path.string() + "\n\n" + explanation + "\n\n" + FALLBACK_LINE;
}

}  // namespace kx
