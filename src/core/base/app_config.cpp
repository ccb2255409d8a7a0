#include "core/base/app_config.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/base/atomic_file.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> _read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

// Nothing when the file is missing, unreadable or not JSON.
std::optional<Json> _parse_file(const fs::path& path) {
    const auto text = _read_text(path);
    if (!text) return std::nullopt;
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace

std::optional<fs::path> standard_engine_config_path(const fs::path& user_data_dir) {
    std::error_code error;
    fs::create_directories(user_data_dir, error);
    if (error || !fs::is_directory(user_data_dir, error)) return std::nullopt;
    return user_data_dir / SETTINGS_FILE_NAME;
}

Json read_engine_config(const std::optional<fs::path>& path) {
    if (!path) return Json::object();
    std::optional<Json> parsed = _parse_file(*path);
    if (!parsed || !parsed->is_object()) return Json::object();
    return std::move(*parsed);
}

std::string settings_text(const Json& data) {
    return data.dump(2, ' ', true, Json::error_handler_t::replace);
}

void write_engine_config(const std::optional<fs::path>& path, const Json& data) {
    if (!path) return;
    (void)write_file_atomically(*path, settings_text(data));
}

void save_ui_setting(const std::optional<fs::path>& path, std::string_view key, const Json& value) {
    Json data = read_engine_config(path);
    Json& ui = data["ui"];
    if (!ui.is_object()) ui = Json::object();
    ui[std::string(key)] = value;
    write_engine_config(path, data);
}

std::optional<Json> app_config_value(const fs::path& user_data_dir, std::string_view key) {
    std::optional<Json> parsed = _parse_file(user_data_dir / SETTINGS_FILE_NAME);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) throw std::runtime_error("the settings file does not hold a JSON object");
    const auto found = parsed->find(std::string(key));
    if (found == parsed->end()) return std::nullopt;
    return *found;
}

}  // namespace kx
