#include "core/engine/standard_engine.h"

#include <system_error>

#include "core/base/file_checks.h"
#include "core/base/text_helpers.h"

namespace kx {

namespace {

std::string _string_setting(const Json& settings, const char* key) {
    if (!settings.is_object()) return {};
    const auto value = settings.find(key);
    return value != settings.end() && value->is_string() ? value->get<std::string>() : std::string{};
}

}  // namespace

StandardEngineChoice choose_standard_engine(const Json& settings, const DeliveredEngines& delivered) {
    StandardEngineChoice choice{delivered.treva96, std::nullopt, {}};
    if (const std::string path = _string_setting(settings, "standard_engine_path"); !path.empty()) {
        if (regular_file_exists(path))
            choice.path = path;
        else
            choice.warning = "The configured standard engine could not be found:\n" + path + "\n\n" + FALLBACK_LINE;
    }
    if (const std::string name = _string_setting(settings, "standard_engine_name"); !name.empty()) {
        if (auto entry = find(settings, name)) {
            if (regular_file_exists(entry->path)) {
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

void remember_standard_engine(Json& settings, const std::filesystem::path& path, const std::optional<EngineSpec>& entry) {
    if (entry && entry->name) {
        settings["standard_engine_name"] = *entry->name;
        settings.erase("standard_engine_path");
        return;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    settings["standard_engine_path"] = (error ? path : absolute).string();
    settings.erase("standard_engine_name");
}

bool forget_standard_engine(Json& settings) {
    if (!settings.is_object()) return false;
    const bool had = settings.erase("standard_engine_name") + settings.erase("standard_engine_path") > 0;
    return had;
}

std::optional<std::string> standard_engine_name(const Json& settings) {
    std::string name = _string_setting(settings, "standard_engine_name");
    if (name.empty()) return std::nullopt;
    return name;
}

void carry_rename_to_standard(Json& settings, std::string_view old_name, std::string_view new_name) {
    const auto name = standard_engine_name(settings);
    if (name && ascii_lower(*name) == ascii_lower(old_name)) settings["standard_engine_name"] = std::string(new_name);
}

void forget_removed_standard(Json& settings, std::string_view removed_name) {
    const auto name = standard_engine_name(settings);
    if (name && ascii_lower(*name) == ascii_lower(removed_name)) settings.erase("standard_engine_name");
}

std::string standard_engine_caption(const Json& settings) {
    if (const auto name = standard_engine_name(settings)) return ascii_upper(*name);
    if (const std::string path = _string_setting(settings, "standard_engine_path"); !path.empty())
        return ascii_upper(std::filesystem::path(path).filename().string());
    return DEFAULT_STANDARD_CAPTION;
}

std::string start_failure_warning(const std::filesystem::path& path, const std::string& explanation) {
    return "The standard engine failed to start:\n" + path.string() + "\n\n" + explanation + "\n\n" + FALLBACK_LINE;
}

}  // namespace kx
