#pragma once
// SAVED ENGINES: the library of saved engines as a list, with NEW, RENAME, REMOVE, USE and SET AS
// STANDARD acting on the selected line, and CLOSE. Every change is made in the settings file at once
// and the list is rebuilt from it; USE closes the dialog and answers the saved engine to start.
//
// User-interface thread only; `ask_saved_engines` waits in a nested event loop.

#include <QListWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/base/app_config.h"
#include "core/engine/engine_library.h"
#include "ui/console_form.h"

namespace kx {

inline constexpr const char* SAVED_ENGINES_TITLE = "SAVED ENGINES";
inline constexpr const char* SAVED_ENGINES_INTRO =
    "An engine file with its UCI options under a name of your own, as many as you like per file.\n"
    "USE starts one; its options are edited in ENGINE SETTINGS, UCI OPTIONS, and saved to it with APPLY.";
inline constexpr int SAVED_ENGINES_LIST_LINES = 10;
inline constexpr int SAVED_ENGINES_LIST_CHARS = 60;

struct SavedEnginesHooks {
    // The engine file for NEW, or nothing when the file dialog was cancelled.
    std::function<std::optional<std::filesystem::path>()> choose_file;
    // The handshake check of NEW: empty when the file is a UCI engine, else the explanation.
    std::function<std::string(const std::filesystem::path&)> check_engine;
    // A saved engine was renamed: the console follows when it is the one in use.
    std::function<void(const std::string& old_name, const EngineSpec& renamed)> renamed;
    // The name of the saved engine in use, if one is.
    std::optional<std::string> in_use;
};

class SavedEnginesDialog : public ConsoleForm {
    Q_OBJECT
public:
    SavedEnginesDialog(QWidget* parent, std::optional<std::filesystem::path> settings_path, SavedEnginesHooks hooks);

    void add_new();
    void rename_selected();
    void remove_selected();
    void use_selected();
    void set_selected_as_standard();

    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] const std::optional<EngineSpec>& chosen() const { return chosen_; }

private:
    // Rebuilds the list from the settings file and selects `name` (else the first line).
    void _rebuild(const std::optional<std::string>& name);
    [[nodiscard]] std::optional<EngineSpec> _selected() const;

    std::optional<std::filesystem::path> settings_path_;
    SavedEnginesHooks hooks_;
    QListWidget* list_ = nullptr;
    QLabel* note_ = nullptr;
    std::vector<EngineSpec> shown_;
    std::optional<EngineSpec> chosen_;
};

// The saved engine to start (USE), or nothing.
[[nodiscard]] std::optional<EngineSpec> ask_saved_engines(QWidget* parent, std::optional<std::filesystem::path> settings_path,
                                                          SavedEnginesHooks hooks);

}  // namespace kx
