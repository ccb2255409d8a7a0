#pragma once
// The settings file engine_config.json: one JSON object in the user data folder.
//
// Never cached: every reader reads the file and every change rewrites it whole. Call only on
// the user-interface thread; workers get what they need from it before they start.
//
// Nothing the user had is lost: a file that holds something but not a JSON object is kept beside
// itself as "engine_config.json.unreadable-{date}-{time}" (the newest few) before the program goes on
// with empty settings, and a change re-reads the file under a lock shared by every window of the
// program, so two windows changing it at once keep both changes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kx {

using Json = nlohmann::ordered_json;

inline constexpr const char* SETTINGS_FILE_NAME = "engine_config.json";
inline constexpr const char* UNREADABLE_SETTINGS_SUFFIX = ".unreadable-";
inline constexpr int UNREADABLE_SETTINGS_KEPT = 3;

// The settings file's path, creating the user data folder; nothing when it cannot be created.
[[nodiscard]] std::optional<std::filesystem::path> standard_engine_config_path(
    const std::filesystem::path& user_data_dir);

// The whole settings object; an empty object when the file is missing, unreadable, not JSON
// or not an object (such a file is set aside first, see above).
[[nodiscard]] Json read_engine_config(const std::optional<std::filesystem::path>& path);

// Reads the file, lets `change` change the object, writes it; all under the settings lock. False when
// there is no file or it could not be written.
bool update_engine_config(const std::optional<std::filesystem::path>& path, const std::function<void(Json&)>& change);

// The message for the user about a settings file that was set aside since the last call, or nothing.
[[nodiscard]] std::optional<std::string> take_settings_set_aside_notice();

// The file's text: indent 2, every non-ASCII character as \uXXXX.
[[nodiscard]] std::string settings_text(const Json& data);

// Replaces the file through a temporary twin; a failure leaves the old file. False when nothing was
// written.
bool write_engine_config(const std::optional<std::filesystem::path>& path, const Json& data);

// Reads the file, sets "ui"/key (creating "ui" when it is missing or not an object), writes it.
void save_ui_setting(const std::optional<std::filesystem::path>& path, std::string_view key, const Json& value);

// One top-level value of the settings file, read before the controller exists. Nothing when the
// file or the key is missing or the file is unreadable or not JSON; throws std::runtime_error when
// the top level is not an object. Does not create the folder.
[[nodiscard]] std::optional<Json> app_config_value(const std::filesystem::path& user_data_dir, std::string_view key);

}  // namespace kx
