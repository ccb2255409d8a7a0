#pragma once
// MALVERIN'S CHOICE: the thirteen curated chess computers with their year, programmers and what
// they tell the console, the portrait of the man who picked them, and USE, ADD TO SAVED ENGINES and
// CLOSE. The dialog shows and selects; making entries and starting a computer are the caller's, through
// the hooks. USE (or a double click) closes it once the hook answers an entry to start.
//
// User-interface thread only; `ask_malverins_choice` waits in a nested event loop.

#include <QListWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/engine/engine_library.h"
#include "core/machine/computers.h"
#include "ui/console_form.h"

namespace kx {

inline constexpr const char* MALVERINS_CHOICE_TITLE = "MALVERIN'S CHOICE";
inline constexpr const char* MALVERINS_CHOICE_SUBTITLE = "THIRTEEN CHESS COMPUTERS, PICKED BY MALVERIN VESKOR";
inline constexpr const char* MALVERINS_CHOICE_INTRO =
    "Each one plays with its own program, on emulated hardware in MessChess (CB-Emu), at its own level and pace.\n"
    "Some also tell the console what they show while they think (the last column). Set a level in UCI OPTIONS and\n"
    "keep it under a name of its own with SAVE AS ENGINE. CHESS COMPUTERS in the ENGINE chooser lists the others.";
inline constexpr const char* EDITION_FOLDER_LINE = "THE EMULATOR IS INCLUDED IN THIS EDITION";
inline constexpr const char* OTHERS_NOTE = "all the others: CHESS COMPUTERS in the ENGINE chooser";
inline constexpr int CURATED_LIST_LINES = 13;
// The columns and the longest last field ("not in your CB-Emu"), so that no line is cut short.
inline constexpr int CURATED_LIST_CHARS = 124;
inline constexpr int DESCRIPTION_WRAP_PX = 780;
inline constexpr int PORTRAIT_WIDTH = 84;
inline constexpr int PORTRAIT_HEIGHT = 128;
inline constexpr const char* PORTRAIT_FRAME = "#E6C784";

struct MalverinsChoiceSetup {
    std::string folder_line;  // "YOUR CB-EMU: ..." or the edition's line
    std::optional<std::filesystem::path> portrait;
    std::vector<CuratedRow> rows;
    // The saved engines' names in lower case, read again after each ADD.
    std::function<std::set<std::string>()> saved_names;
    // The entry USE starts, or nothing (the hook said why in the status line).
    std::function<std::optional<EngineSpec>(const CuratedRow&)> use;
    std::function<void(const std::vector<CuratedRow>&)> add;
};

class MalverinsChoiceDialog : public ConsoleForm {
    Q_OBJECT
public:
    MalverinsChoiceDialog(QWidget* parent, MalverinsChoiceSetup setup);

    void use_selected();
    void add_selected();
    // Rebuilds the lines (the SAVED column), keeping the selection.
    void refresh();

    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] QLabel* description() const { return description_; }
    [[nodiscard]] const std::optional<EngineSpec>& chosen() const { return chosen_; }

private:
    [[nodiscard]] std::vector<CuratedRow> _selected() const;
    void _build_top();
    void _describe();

    MalverinsChoiceSetup setup_;
    QListWidget* list_ = nullptr;
    QLabel* description_ = nullptr;
    std::optional<EngineSpec> chosen_;
};

// The entry USE chose to start, or nothing.
[[nodiscard]] std::optional<EngineSpec> ask_malverins_choice(QWidget* parent, MalverinsChoiceSetup setup);

}  // namespace kx
