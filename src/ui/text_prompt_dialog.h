#pragma once
// One line of text from the user: the title as window title and heading, a prompt (it may hold line
// breaks), a field holding the default text all selected, OK and CANCEL. Return or OK gives the text as
// typed (not trimmed), Escape or CANCEL nothing.
//
// User-interface thread only; `ask_text` waits in a nested event loop until the dialog is gone.

#include <optional>
#include <string>

#include "ui/console_form.h"

class QLineEdit;

namespace kx {

inline constexpr int TEXT_PROMPT_FIELD_CHARS = 48;

class TextPromptDialog : public ConsoleForm {
    Q_OBJECT
public:
    TextPromptDialog(QWidget* parent, const std::string& title, const std::string& prompt,
                     const std::string& default_text);
    [[nodiscard]] QLineEdit* field() const { return field_; }
    [[nodiscard]] std::string text() const;

private:
    QLineEdit* field_ = nullptr;
};

[[nodiscard]] std::optional<std::string> ask_text(QWidget* parent, const std::string& title, const std::string& prompt,
                                                  const std::string& default_text = {});

}  // namespace kx
