#pragma once
// SELECT ENGINE, the ENGINE key's dialog: the current standard engine, a key per delivered engine,
// BROWSE UCI ENGINE, the two keys of emulated chess computers, the saved engines, the "Set as standard
// engine" check box, RESET STANDARD ENGINE TO TREVA96 and CANCEL. Every key but CANCEL closes the
// dialog and answers what was chosen; the caller acts on it.
//
// User-interface thread only; `ask_select_engine` waits in a nested event loop.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/console_form.h"

class QCheckBox;

namespace kx {

inline constexpr const char* SELECT_ENGINE_TITLE = "SELECT ENGINE";
inline constexpr const char* BROWSE_KEY = "BROWSE UCI ENGINE";
inline constexpr const char* CURATED_COMPUTERS_KEY = "MALVERIN'S CHOICE";
inline constexpr const char* ALL_COMPUTERS_KEY = "CHESS COMPUTERS";
inline constexpr const char* RESET_STANDARD_KEY = "RESET STANDARD ENGINE TO TREVA96";
inline constexpr const char* REMEMBER_CHECK_TEXT = "Set as standard engine (remember for next launch)";

// Which emulator installation the program knows of; it decides the lines under the computer keys.
enum class EmulatorInstallation { none, users_own, delivered };

struct SelectEngineSetup {
    std::string standard_caption;  // after "CURRENT STANDARD ENGINE: "
    std::vector<std::pair<std::string, std::filesystem::path>> delivered;  // key caption, engine file
    int saved_engines = 0;
    EmulatorInstallation emulator = EmulatorInstallation::none;
    bool computers_available = false;  // the computer keys are dark until they have dialogs
};

struct SelectEngineChoice {
    enum class Kind { engine_file, browse, curated_computers, all_computers, saved_engines, reset_standard };
    Kind kind = Kind::engine_file;
    std::filesystem::path path;  // engine_file: the delivered engine chosen
    bool remember = false;       // the check box, for the engine keys and the computer keys
};

[[nodiscard]] std::string saved_engines_caption(int count);
[[nodiscard]] std::string curated_computers_line(EmulatorInstallation emulator);
[[nodiscard]] std::string all_computers_line(EmulatorInstallation emulator);

class SelectEngineDialog : public ConsoleForm {
    Q_OBJECT
public:
    SelectEngineDialog(QWidget* parent, const SelectEngineSetup& setup);
    [[nodiscard]] const std::optional<SelectEngineChoice>& choice() const { return choice_; }
    [[nodiscard]] QCheckBox* remember_box() const { return remember_; }

private:
    void _choose(SelectEngineChoice choice);

    QCheckBox* remember_ = nullptr;
    std::optional<SelectEngineChoice> choice_;
};

[[nodiscard]] std::optional<SelectEngineChoice> ask_select_engine(QWidget* parent, const SelectEngineSetup& setup);

}  // namespace kx
