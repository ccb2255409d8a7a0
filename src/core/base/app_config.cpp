/*
 * Reads and changes the JSON settings file. An update takes a lock file, reads the current
 * settings, applies the caller's change and writes the whole document back. A reader that meets
 * content other than a JSON object renames the file to a time-stamped copy, prunes old copies and
 * leaves a notice to be collected later. A missing path stands for having no settings: reads give
 * an empty object and writes report false.
 */
#include "core/base/app_config.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <tuple>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/diagnostic_log.h"
#include "core/base/local_time.h"
#include "platform/file_lock.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> _read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file gives an empty string, not nullopt, so callers can tell it from one that
    // cannot be read.
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

// Nothing when the file is missing, unreadable or not JSON.
std::optional<Json> _parse_file(const fs::path& path) {
    const auto text = _read_text(path);
    if (!text) return std::nullopt;
    // The last argument turns exceptions off; bad input comes back as a discarded value instead.
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// Guards the notice alone; the settings file has its own lock.
std::mutex notice_mutex;
std::optional<std::string> pending_notice;

// The lock is a separate file because the settings file itself may be renamed while the lock is
// held.
fs::path _lock_file(const fs::path& settings_file) { return fs::path(settings_file.string() + ".lock"); }

constexpr std::size_t STAMP_LENGTH = 15;  // "20261216-161230"

struct SetAsideCopy {
    fs::path path;
    std::string stamp;
    int number = 1;  // the second copy of one second is "-2", and so on
};

// The set-aside copies of this file, oldest first.
std::vector<SetAsideCopy> _set_aside_copies(const fs::path& settings_file) {
    std::vector<SetAsideCopy> copies;
    const std::string prefix = settings_file.filename().string() + UNREADABLE_SETTINGS_SUFFIX;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(settings_file.parent_path(), error)) {
        const std::string name = item.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string rest = name.substr(prefix.size());
        SetAsideCopy copy{item.path(), rest.substr(0, STAMP_LENGTH)};
        // For "20261216-161230-2" the number starts at index 16, after the stamp and a dash,
        // giving 2. A bare stamp keeps the default of 1.
        if (rest.size() > STAMP_LENGTH + 1) copy.number = std::atoi(rest.c_str() + STAMP_LENGTH + 1);
        copies.push_back(std::move(copy));
    }
    std::sort(copies.begin(), copies.end(), [](const SetAsideCopy& a, const SetAsideCopy& b) {
        // Numbers are compared as integers, so copy 10 of one second sorts after copy 2, which
        // text order would reverse.
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    return copies;
}

// Never a name an older copy had, so that the newest always sorts last.
fs::path _set_aside_name(const fs::path& settings_file) {
    const std::string stamp = format_local_time(std::chrono::system_clock::now(), "%Y%m%d-%H%M%S");
    int number = 0;
    for (const SetAsideCopy& copy : _set_aside_copies(settings_file)) {
        // Stays 0 when this second has no copy, and the plain stamp is used. One plain copy counts
        // as 1, so the next name ends in "-2". Taking the highest number rather than the count
        // keeps names unique after older copies were pruned.
        if (copy.stamp == stamp) number = std::max(number, copy.number);
    }
    const std::string name = settings_file.string() + UNREADABLE_SETTINGS_SUFFIX + stamp;
    return number == 0 ? fs::path(name) : fs::path(name + "-" + std::to_string(number + 1));
}

// Moves an unusable file out of the way of the next write, keeping the newest few such copies.
void _set_aside(const fs::path& settings_file) {
    const fs::path kept = _set_aside_name(settings_file);
    std::error_code error;
    fs::rename(settings_file, kept, error);
    // The bad file then stays in place and no notice is left.
    if (error) {
        diagnostic_log("settings file " + settings_file.string() + " is not a JSON object and could not be set aside: " +
                       error.message());
        return;
    }
    const std::vector<SetAsideCopy> copies = _set_aside_copies(settings_file);
    // The list is oldest first and includes the copy just made, so removal starts at the front.
    // With two copies over the limit, indexes 0 and 1 go; at or under it, the loop does not run.
    for (std::size_t extra = 0; copies.size() - extra > UNREADABLE_SETTINGS_KEPT; ++extra)
        fs::remove(copies[extra].path, error);
    diagnostic_log("settings file " + settings_file.string() + " is not a JSON object: kept it as " + kept.string() +
                   " and went on with empty settings");
    const std::lock_guard lock(notice_mutex);
    // Replaces a notice not yet collected, so only the latest is shown.
    pending_notice = "The settings file could not be read, so the program goes on with fresh settings.\n\n"
                     "The unreadable file was kept as\n" + kept.string();
}

}  // namespace

std::optional<fs::path> standard_engine_config_path(const fs::path& user_data_dir) {
    std::error_code error;
    fs::create_directories(user_data_dir, error);
    // Checks the result as well as the error. Callers pass the nullopt on as a path, which the
    // functions below accept.
    if (error || !fs::is_directory(user_data_dir, error)) return std::nullopt;
    return user_data_dir / SETTINGS_FILE_NAME;
}

Json read_engine_config(const std::optional<fs::path>& path) {
    if (!path) return Json::object();
    const auto text = _read_text(*path);
    // A file that cannot be opened is left alone: it may come back, and there is nothing to keep.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) return Json::object();
    Json parsed = Json::parse(*text, nullptr, false);
    // Valid JSON such as [1, 2] is set aside too, because settings are looked up by key.
    if (parsed.is_discarded() || !parsed.is_object()) {
        _set_aside(*path);
        return Json::object();
    }
    return parsed;
}

bool update_engine_config(const std::optional<fs::path>& path, const std::function<void(Json&)>& change) {
    if (!path) return false;
    // Held from the read to the write, so that a second update cannot slip in between and have its
    // keys overwritten by older data.
    const FileLock lock(_lock_file(*path));
    Json data = read_engine_config(path);
    change(data);
    return write_engine_config(path, data);
}

std::optional<std::string> take_settings_set_aside_notice() {
    const std::lock_guard lock(notice_mutex);
    // Hands the notice out once; the next call gives nullopt until another file is set aside.
    return std::exchange(pending_notice, std::nullopt);
}

std::string settings_text(const Json& data) {
    // Indents by two and escapes non-ASCII characters. Invalid UTF-8 is replaced, where the
    // default handler would throw and lose the save.
    return data.dump(2, ' ', true, Json::error_handler_t::replace);
}

bool write_engine_config(const std::optional<fs::path>& path, const Json& data) {
    return path && write_file_atomically(*path, settings_text(data));
}

void save_ui_setting(const std::optional<fs::path>& path, std::string_view key, const Json& value) {
    update_engine_config(path, [&](Json& data) {
        // Indexing creates a null entry when "ui" is absent, so the check below covers both a
        // missing section and one of the wrong type. Other keys of an existing section are kept.
        Json& ui = data["ui"];
        if (!ui.is_object()) ui = Json::object();
        ui[std::string(key)] = value;
    });
}

std::optional<Json> app_config_value(const fs::path& user_data_dir, std::string_view key) {
    // Unlike read_engine_config, this never moves the file: text that is not JSON gives nullopt,
    // while valid JSON of another type throws.
    std::optional<Json> parsed = _parse_file(user_data_dir / SETTINGS_FILE_NAME);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) throw std::runtime_error("the settings file does not hold a JSON object");
    const auto found = parsed->find(std::string(key));
    if (found == parsed->end()) return std::nullopt;
    // A stored null is returned as a JSON null, distinct from the nullopt of a missing key.
    return *found;
}

}  // namespace kx
