#include "ui/engines/saved_engines_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/base/file_checks.h"
#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "core/engine/saved_engine_lines.h"
#include "core/engine/standard_engine.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/text_prompt_dialog.h"

namespace kx {

namespace {

constexpr double INTRO_POINTS = 8.0;
constexpr double LIST_POINTS = 9.0;

bool _same_name(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

}  // namespace

SavedEnginesDialog::SavedEnginesDialog(QWidget* parent, std::optional<std::filesystem::path> settings_path,
                                       SavedEnginesHooks hooks)
    : ConsoleForm(parent, SAVED_ENGINES_TITLE, SAVED_ENGINES_TITLE),
      settings_path_(std::move(settings_path)),
      hooks_(std::move(hooks)) {
    const QuellonPalette& p = colours();
    rows()->addWidget(text_label(SAVED_ENGINES_INTRO, p.CYAN, INTRO_POINTS), 0, 0);
    const ScrollingList made = scrolling_listbox(panel(), &p);
    list_ = made.list;
    // Long option lists are cut with an ellipsis, whole in the line's tool tip, not scrolled sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setObjectName("saved_engines");
    list_->setFont(console_font("Lucida Console", LIST_POINTS));
    list_->setStyleSheet(QString("QListWidget { background: %1; color: %2; border: 1px inset %3; }"
                                 "QListWidget::item:selected { background: %4; color: %1; }")
                             .arg(qstring(p.BEZEL), qstring(p.IVORY), qstring(shade(p.BEZEL, 0.6)), qstring(p.AMBER)));
    const QFontMetrics metrics(list_->font());
    list_->setFixedSize(metrics.horizontalAdvance('0') * SAVED_ENGINES_LIST_CHARS + 8,
                        metrics.lineSpacing() * SAVED_ENGINES_LIST_LINES + 8);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { use_selected(); });
    rows()->addWidget(made.holder, 1, 0);
    note_ = text_label("", p.MUTED, INTRO_POINTS);
    note_->setObjectName("standard_note");
    notes()->addWidget(note_);

    add_left_key("NEW", [this] { add_new(); });
    add_left_key("RENAME", [this] { rename_selected(); });
    add_left_key("REMOVE", [this] { remove_selected(); });
    add_left_key("USE", [this] { use_selected(); });
    add_left_key("SET AS STANDARD", [this] { set_selected_as_standard(); });
    add_key("CLOSE", [this] { finish(false); });
    _rebuild(hooks_.in_use);
    present();
}

void SavedEnginesDialog::_rebuild(const std::optional<std::string>& name) {
    const Json settings = read_engine_config(settings_path_);
    shown_ = entries(settings);
    const auto standard = standard_engine_name(settings);
    list_->clear();
    int selected = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const EngineSpec& spec = shown_[i];
        const bool is_standard = standard && _same_name(*standard, *spec.name);
        const QString line = qstring(saved_engine_line(spec, is_standard, regular_file_exists(spec.path)));
        list_->addItem(line);
        list_->item(list_->count() - 1)->setToolTip(line);
        if (name && _same_name(*name, *spec.name)) selected = static_cast<int>(i);
    }
    if (!shown_.empty()) list_->setCurrentRow(selected);
    note_->setText(qstring(standard_engine_note(settings)));
}

std::optional<EngineSpec> SavedEnginesDialog::_selected() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(shown_.size())) return std::nullopt;
    return shown_[static_cast<std::size_t>(row)];
}

void SavedEnginesDialog::add_new() {
    if (!hooks_.choose_file) return;
    const auto file = hooks_.choose_file();
    if (!file) return;
    if (const std::string error = hooks_.check_engine ? hooks_.check_engine(*file) : std::string(); !error.empty()) {
        (void)show_error("INVALID UCI ENGINE", "The selected file did not pass the UCI handshake.\n\n" + error, this);
        return;
    }
    const auto name = ask_text(this, "NEW SAVED ENGINE", "Its name (the file's options are set later in UCI OPTIONS):",
                               unique_name(read_engine_config(settings_path_), label(*file)));
    if (!name) return;
    try {
        std::string added;
        update_engine_config(settings_path_, [&](Json& settings) { added = *add(settings, *name, file->string()).name; });
        _rebuild(added);
    } catch (const std::invalid_argument& refusal) {
        (void)show_error(SAVED_ENGINES_TITLE, refusal.what(), this);
    }
}

void SavedEnginesDialog::rename_selected() {
    const auto selected = _selected();
    if (!selected) return;
    const std::string old_name = *selected->name;
    const auto wanted = ask_text(this, "RENAME SAVED ENGINE", "The new name:", old_name);
    if (!wanted || trim(*wanted) == old_name) return;
    try {
        EngineSpec renamed;
        update_engine_config(settings_path_, [&](Json& settings) {
            renamed = rename(settings, old_name, *wanted);
            carry_rename_to_standard(settings, old_name, *renamed.name);
        });
        if (hooks_.in_use && _same_name(*hooks_.in_use, old_name)) hooks_.in_use = renamed.name;
        if (hooks_.renamed) hooks_.renamed(old_name, renamed);
        _rebuild(renamed.name);
    } catch (const std::invalid_argument& refusal) {
        (void)show_error(SAVED_ENGINES_TITLE, refusal.what(), this);
    }
}

void SavedEnginesDialog::remove_selected() {
    const auto selected = _selected();
    if (!selected) return;
    if (!ask_yes_no(SAVED_ENGINES_TITLE, "Remove " + *selected->name + "?\nThe engine file stays where it is.", this))
        return;
    update_engine_config(settings_path_, [&](Json& settings) {
        (void)remove(settings, *selected->name);
        forget_removed_standard(settings, *selected->name);
    });
    _rebuild(std::nullopt);
}

void SavedEnginesDialog::use_selected() {
    const auto selected = _selected();
    if (!selected || is_finished()) return;
    chosen_ = selected;
    finish(true);
}

void SavedEnginesDialog::set_selected_as_standard() {
    const auto selected = _selected();
    if (!selected) return;
    update_engine_config(settings_path_,
                         [&](Json& settings) { remember_standard_engine(settings, selected->path, selected); });
    _rebuild(selected->name);
}

std::optional<EngineSpec> ask_saved_engines(QWidget* parent, std::optional<std::filesystem::path> settings_path,
                                            SavedEnginesHooks hooks) {
    return run_form<SavedEnginesDialog>([](const SavedEnginesDialog& dialog) { return dialog.chosen(); }, parent,
                                        std::move(settings_path), std::move(hooks));
}

}  // namespace kx
