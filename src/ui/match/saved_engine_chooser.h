#pragma once
// SAVED ENGINES as a chooser for one side of a match: the saved engines as a list, the first
// selected; a double click or USE takes the selected one, CANCEL closes.
//
// User-interface thread only; `ask_saved_engine` waits in a nested event loop.

#include <optional>
#include <string>
#include <vector>

#include "core/engine/engine_library.h"
#include "ui/console_form.h"

class QListWidget;

namespace kx {

class SavedEngineChooser : public ConsoleForm {
    Q_OBJECT
public:
    // `side` is "WHITE" or "BLACK".
    SavedEngineChooser(QWidget* parent, const std::string& side, std::vector<EngineSpec> saved);
    void use_selected();
    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] const std::optional<EngineSpec>& chosen() const { return chosen_; }

private:
    std::vector<EngineSpec> saved_;
    QListWidget* list_ = nullptr;
    std::optional<EngineSpec> chosen_;
};

[[nodiscard]] std::optional<EngineSpec> ask_saved_engine(QWidget* parent, const std::string& side,
                                                         std::vector<EngineSpec> saved);

}  // namespace kx
