#include "ui/computers/computers_view.h"

#include <QWidget>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "core/base/app_config.h"
#include "core/base/file_checks.h"
#include "core/base/text_helpers.h"
#include "core/engine/chess_computers.h"
#include "core/machine/emulator_bundle.h"
#include "core/machine/machine_keys.h"
#include "core/museum/history.h"
#include "ui/computers/machine_chooser_dialog.h"
#include "ui/computers/malverins_choice_dialog.h"
#include "ui/console_dialog.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr const char* NOT_IN_CB_EMU_STATUS = "NOT IN YOUR CB-EMU: ";
constexpr const char* SETTINGS_NOT_WRITTEN = "The settings file could not be written.";

std::string _list_filters() { return "MessChess list (MessChess.lst);;List files (*.lst);;" + all_files_filter(); }

// The file's bytes, or the system's reason why it cannot be read.
std::optional<std::string> _read(const fs::path& file, std::string& error) {
    // Binary mode hands the parser the bytes as they are, line ends included.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // errno is read at once, before another call can overwrite it.
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file puts the failure mark on `text`, not on `in`, so it comes back as an empty
    // string and not as an error.
    text << in.rdbuf();
    if (in.bad()) {
        error = "The file could not be read.";
        return std::nullopt;
    }
    return text.str();
}

// Each program sits in a folder of its own name: program "abc" gives root/abc/abc.exe.
fs::path _program_of(const fs::path& root, const MachineRecord& machine) {
    return root / machine.program / (machine.program + ".exe");
}

// Names are lowered here because the dialog looks them up in lower case; entries without a name
// are left out.
std::set<std::string> _saved_names(const Json& settings) {
    std::set<std::string> names;
    for (const EngineSpec& entry : entries(settings))
        if (entry.name) names.insert(ascii_lower(*entry.name));
    return names;
}

}  // namespace

// The file chooser asks over `window` until set_file_chooser replaces it. The lambda captures the
// pointer itself, so it does not depend on this object.
ComputersView::ComputersView(QWidget* window, std::optional<fs::path> settings_path, ComputerPlaces places, Hooks hooks)
    : window_(window),
      settings_path_(std::move(settings_path)),
      places_(std::move(places)),
      hooks_(std::move(hooks)),
      choose_file_([window](const FileQuestion& question) { return ask_file(window, question); }) {}

void ComputersView::_status(const std::string& text) {
    if (hooks_.set_status) hooks_.set_status(text);
}

void ComputersView::_error(const std::string& title, const std::string& message) {
    (void)show_error(title, message, window_);
}

// A plain path comparison with no normalising. It is enough because _cb_emu_folder returns the
// edition's path unchanged.
bool ComputersView::_is_edition(const fs::path& folder) const { return places_.edition && *places_.edition == folder; }

void ComputersView::open(bool curated, bool remember) {
    if (curated)
        open_chess_computers(remember);
    else
        open_messchess_computers(remember);
}

// ---- The emulator folder ----

std::optional<fs::path> ComputersView::_cb_emu_folder(bool ask) {
    // The order matters: the edition's folder wins over a stored one, and the user is asked only
    // when neither exists and `ask` allows it.
    if (places_.edition) return places_.edition;
    if (auto stored = stored_cb_emu(read_engine_config(settings_path_))) return stored;
    if (!ask) return std::nullopt;
    (void)show_info(MALVERINS_CHOICE_TITLE, EMULATOR_NOTICE, window_);
    FileQuestion question{CB_EMU_FOLDER_TITLE, {}, false, {}};
    question.folder = true;
    const auto chosen = choose_file_(question);
    if (!chosen) return std::nullopt;
    // Checked before anything is stored, so a wrong folder is not remembered and the question
    // comes again next time.
    if (!holds_emulator(*chosen)) {
        _error(MALVERINS_CHOICE_TITLE, "No MessChess\\MessChess.exe in\n" + chosen->string());
        return std::nullopt;
    }
    std::error_code error;
    fs::path folder = fs::absolute(*chosen, error);
    if (error) folder = *chosen;
    // Normalising can leave a trailing separator, which makes the file name empty; the parent path
    // then drops it, so "/games/emu/" is stored as "/games/emu". A bare root is its own parent and
    // stays as it is.
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
    update_engine_config(settings_path_, [&](Json& settings) { settings["cb_emu_dir"] = folder.string(); });
    return folder;
}

// ---- MALVERIN'S CHOICE ----

void ComputersView::open_chess_computers(bool remember) {
    const auto cb_emu = _cb_emu_folder();
    if (!cb_emu) return;
    History history;
    (void)history.load();
    MalverinsChoiceSetup setup;
    setup.rows = curated_rows(&history, [](std::string_view machine) { return tells(machine); });
    const bool edition = _is_edition(*cb_emu);
    // Only a user's own folder is checked for missing machines; with the edition the rows stay as
    // curated_rows made them.
    if (!edition) mark_availability(setup.rows, available_machines(*cb_emu));
    setup.folder_line = edition ? std::string(EDITION_FOLDER_LINE) : "YOUR CB-EMU: " + cb_emu->string();
    setup.portrait = places_.portrait;
    // Reads the settings at each call, so the dialog sees the engines it has just added when it
    // refreshes.
    setup.saved_names = [this] { return _saved_names(read_engine_config(settings_path_)); };
    // The folder is copied into the callback, which is kept in the setup and called later from the
    // dialog. `this` is not kept alive by it, so the view must outlast the dialog.
    setup.use = [this, folder = *cb_emu, remember](const CuratedRow& row) {
        return _use_curated(row, folder, remember);
    };
    setup.add = [this, folder = *cb_emu](const std::vector<CuratedRow>& rows) { _add_curated(rows, folder); };
    // Reached once the dialog has returned; closing it without USE gives no entry and starts
    // nothing.
    if (const auto chosen = ask_malverins_choice(window_, std::move(setup))) _start(*chosen, remember);
}

std::optional<EngineSpec> ComputersView::_use_curated(const CuratedRow& row, const fs::path& cb_emu, bool remember) {
    // Returning nothing keeps the dialog open, with the reason on the status line.
    if (row.available == false) {
        _status(NOT_IN_CB_EMU_STATUS + ascii_upper(row.name));
        return std::nullopt;
    }
    const Computer* computer = by_machine(row.machine);
    if (!computer) return std::nullopt;
    return _computer_entry(*computer, cb_emu, remember);
}

void ComputersView::_add_curated(const std::vector<CuratedRow>& rows, const fs::path& cb_emu) {
    // The whole selection is checked before any entry is made. If the second of three rows is
    // unavailable, the status names that one and none of the three is added.
    for (const CuratedRow& row : rows)
        if (row.available == false) {
            _status(NOT_IN_CB_EMU_STATUS + ascii_upper(row.name));
            return;
        }
    // Each computer gets its own settings update, so one that fails shows its message and the rest
    // are still tried.
    for (const CuratedRow& row : rows)
        if (const Computer* computer = by_machine(row.machine)) (void)_computer_entry(*computer, cb_emu, true);
}

// Makes the entry for one computer, shared by USE and ADD; `save` goes through to
// chess_computer_entry. An entry may come with a message, shown as a warning; without an entry the
// message is an error and nothing is returned.
std::optional<EngineSpec> ComputersView::_computer_entry(const Computer& computer, const fs::path& cb_emu, bool save) {
    ComputerEntry made;
    const std::optional<fs::path> bundle = _is_edition(cb_emu) ? places_.edition : std::nullopt;
    // The entry is built inside the update, so that it is worked out against the same settings
    // that are then written.
    const bool written = update_engine_config(settings_path_, [&](Json& settings) {
        made = chess_computer_entry(settings, computer, cb_emu, bundle, places_.batches, save);
    });
    // A failed write matters only if the settings were changed. It replaces the message but not
    // the entry, which can still be used.
    if (made.settings_changed && !written) made.message = SETTINGS_NOT_WRITTEN;
    if (!made.entry) {
        _error(MALVERINS_CHOICE_TITLE, made.message);
        return std::nullopt;
    }
    if (!made.message.empty()) (void)show_warning(MALVERINS_CHOICE_TITLE, made.message, window_);
    return made.entry;
}

void ComputersView::_start(const EngineSpec& entry, bool remember) {
    // An unnamed entry is announced by its program's file name without the extension:
    // "tools/abc.exe" gives STARTING ABC.
    _status("STARTING " + ascii_upper(entry.name.value_or(fs::path(entry.path).stem().string())));
    if (hooks_.activate) hooks_.activate(entry, remember);
}

// ---- CHESS COMPUTERS ----

std::optional<fs::path> ComputersView::_choose_list(const fs::path& cb_emu) {
    FileQuestion question{MESSCHESS_LIST_TITLE, _list_filters(), false, {}};
    const Json settings = read_engine_config(settings_path_);
    const auto last = settings.find("messchess_list");
    if (last != settings.end() && last->is_string() && regular_file_exists(last->get<std::string>()))
        question.start_in = fs::path(last->get<std::string>()).parent_path();
    else if (!_is_edition(cb_emu))
        question.start_in = cb_emu;
    return choose_file_(question);
}

// False when the hook is not set, when the engine in use has no name, or when no saved entry has
// that name.
bool ComputersView::_saved_engine_in_use() const {
    const auto name = hooks_.engine_name_in_use ? hooks_.engine_name_in_use() : std::nullopt;
    return name && find(read_engine_config(settings_path_), *name).has_value();
}

void ComputersView::open_messchess_computers(bool remember) {
    const auto cb_emu = _cb_emu_folder();
    if (!cb_emu) return;
    // The edition's folder is not searched for a list; there the user is always asked for one.
    std::optional<fs::path> list = _is_edition(*cb_emu) ? std::nullopt : find_messchess_list(*cb_emu);
    if (!list) list = _choose_list(*cb_emu);
    if (!list) return;
    // Asked before the import, which can save new entries and so change the answer.
    const bool saved_in_use = _saved_engine_in_use();
    std::optional<EngineSpec> to_start;
    // The callback only notes the entry, so the start waits until the import has finished its
    // settings and messages.
    const std::vector<std::string> added = _import_messchess_from(
        *list, std::nullopt, [&to_start](const EngineSpec& entry) { to_start = entry; }, CHESS_COMPUTERS_TITLE,
        remember);
    if (to_start) _start(*to_start, remember);
    // Two or more added engines are always reported, a single one only when the engine in use is
    // not a saved one.
    if (added.size() > 1 || (!added.empty() && !saved_in_use)) _status(added_status(added.size()));
}

std::vector<std::string> ComputersView::_import_messchess_from(const fs::path& list_path,
                                                               const std::optional<std::vector<std::string>>& choose,
                                                               const std::function<void(const EngineSpec&)>& on_use,
                                                               const std::string& title, bool keep_used) {
    std::string error;
    const auto text = _read(list_path, error);
    if (!text) {
        _error(title, error);
        return {};
    }
    const fs::path root = messchess_root(list_path);
    std::vector<MachineRecord> machines;
    for (const MachineRecord& machine : parse_messchess_list(*text))
        if (regular_file_exists(_program_of(root, machine))) machines.push_back(machine);
    if (machines.empty()) {
        _error(title, std::string(NO_EMULATOR_BESIDE_LIST) + "\nExpected " + emulator_of(root).string() + ".");
        return {};
    }
    std::error_code absolute_error;
    const fs::path absolute = fs::absolute(list_path, absolute_error);
    update_engine_config(settings_path_, [&](Json& settings) {
        settings["messchess_list"] = (absolute_error ? list_path : absolute).lexically_normal().string();
    });
    if (choose) {
        std::vector<MachineRecord> chosen;
        for (const MachineRecord& machine : machines)
            for (const std::string& key : *choose)
                if (ascii_lower(machine.machine) == ascii_lower(key)) chosen.push_back(machine);
        return _add_machines(chosen, root, title);
    }
    const auto choice = ask_machines(window_, {title, root.filename().string(), machines, on_use != nullptr});
    if (!choice) return {};
    if (choice->kind == MachineChoice::Kind::import_selected) return _add_machines(choice->machines, root, title);
    ComputerEntry made;
    update_engine_config(settings_path_, [&](Json& settings) {
        made = messchess_entry(settings, choice->machines.front(), root, places_.batches, keep_used);
    });
    if (!made.entry) {
        _error(title, made.message);
        return {};
    }
    if (!made.message.empty()) (void)show_warning(title, made.message, window_);
    std::vector<std::string> names;
    if (made.settings_changed && made.entry->name) names.push_back(*made.entry->name);
    on_use(*made.entry);
    return names;
}

std::vector<std::string> ComputersView::_add_machines(const std::vector<MachineRecord>& machines,
                                                      const fs::path& cb_emu, const std::string& title) {
    // An empty choice leaves the settings file untouched.
    if (machines.empty()) return {};
    ImportResult result;
    const bool written = update_engine_config(
        settings_path_, [&](Json& settings) { result = import_machines(settings, machines, cb_emu, places_.batches); });
    // When the write fails, the names are discarded, since the caller would otherwise report
    // engines that were not saved.
    if (!result.names.empty() && !written) {
        _error(title, SETTINGS_NOT_WRITTEN);
        return {};
    }
    if (!result.message.empty()) (void)show_warning(title, result.message, window_);
    return result.names;
}

}  // namespace kx
