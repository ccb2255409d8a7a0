#pragma once
// The emulated chess computers on the console: SELECT ENGINE's MALVERIN'S CHOICE and CHESS COMPUTERS.
// Finds the emulator (the edition's own folder, else the user's CB-Emu folder, asked for once and
// remembered), makes the computers' engine entries with their batch files, keeps the settings
// file's saved engines, and hands the entry to start to the engines feature.
//
// User-interface thread only.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/chess_computer_entries.h"
#include "core/engine/engine_library.h"
#include "core/machine/machine_list.h"
#include "ui/file_chooser.h"

class QWidget;

namespace kx {

inline constexpr const char* CB_EMU_FOLDER_TITLE = "YOUR CB-EMU FOLDER";
inline constexpr const char* MESSCHESS_LIST_TITLE = "THE MESSCHESS.LST IN YOUR CB-EMU'S MESSCHESS FOLDER";
inline constexpr const char* EMULATOR_NOTICE =
    "The thirteen chess computers of MALVERIN'S CHOICE run in CB-Emu (MessChess), the free emulator of classic "
    "chess computers.\nIt is found on its author's download page and in the discussion thread about it on the "
    "chess computer forum; KELMORATHIX does not include it.\n\n"
    "Install it, then choose its folder here, the one that holds the MessChess folder; KELMORATHIX remembers it.";
inline constexpr const char* NO_EMULATOR_BESIDE_LIST = "No emulator found beside that list.";

// Where the view finds and puts things; RetroChessApp gives this user's, tests their own.
struct ComputerPlaces {
    std::optional<std::filesystem::path> edition;  // the edition's emulator folder, if it has one
    BatchPlace batches;
    std::optional<std::filesystem::path> portrait;
};

class ComputersView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const std::string&)> set_status;
        // Starts an entry behind the STARTING ENGINE window, remembered as the standard engine or not.
        std::function<void(const EngineSpec& entry, bool remember)> activate;
        // The name of the entry in use, if it has one (saved or not).
        std::function<std::optional<std::string>()> engine_name_in_use;
    };

    ComputersView(QWidget* window, std::optional<std::filesystem::path> settings_path, ComputerPlaces places,
                  Hooks hooks);

    // SELECT ENGINE's two keys.
    void open(bool curated, bool remember);
    void open_chess_computers(bool remember);
    void open_messchess_computers(bool remember);

    // The emulator folder, or nothing; `ask` allows the notice and the folder chooser.
    [[nodiscard]] std::optional<std::filesystem::path> _cb_emu_folder(bool ask = true);
    // The chooser of a machine list; `choose` (machine keys) adds those without a dialog; `on_use`
    // receives USE's entry. The names of the saved engines added.
    std::vector<std::string> _import_messchess_from(
        const std::filesystem::path& list_path, const std::optional<std::vector<std::string>>& choose = std::nullopt,
        const std::function<void(const EngineSpec&)>& on_use = nullptr, const std::string& title = "IMPORT MESSCHESS",
        bool keep_used = false);

    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

private:
    [[nodiscard]] bool _is_edition(const std::filesystem::path& folder) const;
    [[nodiscard]] std::optional<EngineSpec> _use_curated(const CuratedRow& row, const std::filesystem::path& cb_emu,
                                                         bool remember);
    void _add_curated(const std::vector<CuratedRow>& rows, const std::filesystem::path& cb_emu);
    [[nodiscard]] std::optional<EngineSpec> _computer_entry(const Computer& computer,
                                                            const std::filesystem::path& cb_emu, bool save);
    [[nodiscard]] std::optional<std::filesystem::path> _choose_list(const std::filesystem::path& cb_emu);
    [[nodiscard]] std::vector<std::string> _add_machines(const std::vector<MachineRecord>& machines,
                                                         const std::filesystem::path& cb_emu, const std::string& title);
    [[nodiscard]] bool _saved_engine_in_use() const;
    void _start(const EngineSpec& entry, bool remember);
    void _status(const std::string& text);
    void _error(const std::string& title, const std::string& message);

    QWidget* window_;
    std::optional<std::filesystem::path> settings_path_;
    ComputerPlaces places_;
    Hooks hooks_;
    FileChooser choose_file_;
};

}  // namespace kx
