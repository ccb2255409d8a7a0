#include "ui/text_prompt_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_inputs.h"

namespace kx {

namespace {

constexpr double PROMPT_POINTS = 9.0;

}  // namespace

TextPromptDialog::TextPromptDialog(QWidget* parent, const std::string& title, const std::string& prompt,
                                   const std::string& default_text)
    : ConsoleForm(parent, title, title) {
    QLabel* question = text_label(prompt, colours().IVORY, PROMPT_POINTS);
    question->setObjectName("prompt");
    question->setAlignment(Qt::AlignLeft);
    rows()->addWidget(question, 0, 0);
    field_ = console_text_field(panel(), colours(), TEXT_PROMPT_FIELD_CHARS);
    field_->setObjectName("answer");
    field_->setText(qstring(default_text));
    rows()->addWidget(field_, 1, 0);
    connect(field_, &QLineEdit::returnPressed, this, [this] { finish(true); });
    add_key(
        "OK", [this] { finish(true); }, true);
    add_key("CANCEL", [this] { finish(false); });
    present();
    field_->selectAll();
    field_->setFocus();
}

std::string TextPromptDialog::text() const { return field_->text().toStdString(); }

std::optional<std::string> ask_text(QWidget* parent, const std::string& title, const std::string& prompt,
                                    const std::string& default_text) {
    return run_form<TextPromptDialog>([](const TextPromptDialog& dialog) { return std::optional(dialog.text()); },
                                      parent, title, prompt, default_text);
}

}  // namespace kx
