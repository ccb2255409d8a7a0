#pragma once
// The chooser of an emulator's machine list: a filter field (bound to the on-screen keyboard), ALL
// and one key per brand, the machines whose name or key holds the filter, and USE (when the caller
// can start one), IMPORT SELECTED and CANCEL. The dialog only chooses; what is added or started is
// the caller's. The filter field has the keyboard.
//
// User-interface thread only; `ask_machines` waits in a nested event loop.

#include <QLineEdit>
#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/machine/machine_list.h"
#include "ui/console_form.h"

namespace kx {

inline constexpr const char* CHESS_COMPUTERS_TITLE = "CHESS COMPUTERS";
inline constexpr const char* IMPORT_MESSCHESS_TITLE = "IMPORT MESSCHESS";
inline constexpr int MACHINE_LIST_LINES = 16;
inline constexpr int MACHINE_LIST_CHARS = 64;
inline constexpr int FILTER_FIELD_CHARS = 50;

struct MachineChooserSetup {
    std::string title;
    std::string folder_name;  // the CB-Emu folder's name, for the introduction
    std::vector<MachineRecord> machines;
    bool can_use = false;
};

struct MachineChoice {
    enum class Kind { import_selected, use };
    Kind kind = Kind::import_selected;
    std::vector<MachineRecord> machines;  // USE: the first selected alone
};

class MachineChooserDialog : public ConsoleForm {
    Q_OBJECT
public:
    MachineChooserDialog(QWidget* parent, MachineChooserSetup setup);

    void set_filter(const std::string& text);
    void import_selected();
    void use_selected();

    [[nodiscard]] QLineEdit* filter_field() const { return filter_; }
    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] const std::optional<MachineChoice>& choice() const { return choice_; }

private:
    void _refill();
    [[nodiscard]] std::vector<MachineRecord> _selected() const;

    MachineChooserSetup setup_;
    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<MachineRecord> shown_;
    std::optional<MachineChoice> choice_;
};

[[nodiscard]] std::optional<MachineChoice> ask_machines(QWidget* parent, MachineChooserSetup setup);

}  // namespace kx
