/*
 * Lets the user narrow a list of machines and pick some, and returns the pick without acting on
 * it. Typing and the brand keys both work through the filter field, whose change signal rebuilds
 * the visible list. `shown_` mirrors the list widget row by row, and selections are read back
 * through that shared index. A pick is stored in `choice_` before the form is finished, because
 * ask_machines reads it from the dialog afterwards.
 */
#include "ui/computers/machine_chooser_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "core/base/text_helpers.h"
#include "core/engine/chess_computers.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/computers/computer_list.h"
#include "ui/console_inputs.h"
#include "ui/touch_keyboard.h"

namespace kx {

namespace {

constexpr double INTRO_POINTS = 8.0;
constexpr double FILTER_POINTS = 9.0;
constexpr int BRAND_KEY_WIDTH = 56;
constexpr int BRAND_KEY_HEIGHT = 24;
constexpr const char* INTRO_TAIL =
    " machines in {folder}. Type to filter. Double-click or USE starts the one chosen at once, without keeping it; "
    "IMPORT SELECTED keeps the ones chosen\nas saved engines. Set a level afterwards in UCI OPTIONS and SAVE AS "
    "ENGINE under a name like 'MM5 [level3]'.";

// The 8 is the length of "{folder}". With 12 machines and a folder "emu" the text begins "12
// machines in emu." The marker must stay in INTRO_TAIL: without it find() returns npos and
// replace() throws.
std::string _introduction(std::size_t count, const std::string& folder_name) {
    std::string text = std::to_string(count) + INTRO_TAIL;
    text.replace(text.find("{folder}"), 8, folder_name);
    return text;
}

std::vector<std::string> _names(const std::vector<MachineRecord>& machines) {
    std::vector<std::string> names;
    for (const MachineRecord& machine : machines) names.push_back(machine.name);
    return names;
}

}  // namespace

// The base class is built first, so it reads `setup.title` before the setup is moved into the
// member. The body must use `setup_`, as the parameter is empty by then.
MachineChooserDialog::MachineChooserDialog(QWidget* parent, MachineChooserSetup setup)
    : ConsoleForm(parent, setup.title,
                  setup.title == CHESS_COMPUTERS_TITLE ? CHESS_COMPUTERS_TITLE : "EMULATED CHESS COMPUTERS"),
      setup_(std::move(setup)) {
    const QuellonPalette& p = colours();
    QLabel* intro = text_label(_introduction(setup_.machines.size(), setup_.folder_name), p.CYAN, INTRO_POINTS);
    intro->setObjectName("intro");
    rows()->addWidget(intro, 0, 0);

    filter_ = console_text_field(panel(), p, FILTER_FIELD_CHARS);
    filter_->setObjectName("filter");
    filter_->setFont(console_font("Lucida Console", FILTER_POINTS));
    (void)bind_field(*filter_);
    // _refill needs `list_`, which is created further down, so the field's text must not change
    // before that.
    connect(filter_, &QLineEdit::textChanged, this, [this] { _refill(); });
    rows()->addWidget(filter_, 1, 0, Qt::AlignLeft);

    auto* brands = new QHBoxLayout();
    brands->setSpacing(px(4));
    brands->addWidget(make_key(
        "ALL", [this] { set_filter(""); }, px(BRAND_KEY_WIDTH), BRAND_KEY_HEIGHT));
    // The caption is in capitals, but the filter receives the brand as brand_keys gave it.
    for (const std::string& brand : brand_keys(_names(setup_.machines))) {
        const std::string caption = ascii_upper(brand);
        brands->addWidget(make_key(
            caption, [this, brand] { set_filter(brand); }, px(BRAND_KEY_WIDTH), BRAND_KEY_HEIGHT));
    }
    brands->addStretch(1);
    rows()->addLayout(brands, 2, 0);

    const ScrollingList made = computer_list(panel(), p, MACHINE_LIST_LINES, MACHINE_LIST_CHARS);
    list_ = made.list;
    list_->setObjectName("machines");
    rows()->addWidget(made.holder, 3, 0, Qt::AlignLeft);
    // A double-click does what the caller allows: it uses the machine where that is possible and
    // imports it otherwise.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (setup_.can_use)
            use_selected();
        else
            import_selected();
    });

    if (setup_.can_use) add_left_key("USE", [this] { use_selected(); });
    add_left_key(
        "IMPORT SELECTED", [this] { import_selected(); }, true);
    add_key("CANCEL", [this] { finish(false); });
    // The field has not changed yet, so no signal has filled the list; this first call does.
    _refill();
    present();
    filter_->setFocus();
}

// Goes through the field, so that the text on view and the filtered list cannot differ.
void MachineChooserDialog::set_filter(const std::string& text) { filter_->setText(qstring(text)); }

// Both `shown_` and the widget are rebuilt together and in the same order, as _selected relies on
// equal indexes. Clearing the list also drops the selection, so machines selected under one filter
// are not carried over to the next.
void MachineChooserDialog::_refill() {
    shown_ = machines_shown(setup_.machines, filter_->text().toStdString());
    list_->clear();
    for (const MachineRecord& machine : shown_) list_->addItem(qstring(machine_line(machine)));
}

// Walks the rows from the top, so the result is in list order whatever the order of clicking.
std::vector<MachineRecord> MachineChooserDialog::_selected() const {
    std::vector<MachineRecord> chosen;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) chosen.push_back(shown_.at(static_cast<std::size_t>(i)));
    return chosen;
}

void MachineChooserDialog::import_selected() {
    std::vector<MachineRecord> chosen = _selected();
    // With nothing selected the dialog stays open; once it is finished, a further call cannot
    // replace the choice.
    if (chosen.empty() || is_finished()) return;
    choice_ = MachineChoice{MachineChoice::Kind::import_selected, std::move(chosen)};
    finish(true);
}

void MachineChooserDialog::use_selected() {
    std::vector<MachineRecord> chosen = _selected();
    if (chosen.empty() || is_finished() || !setup_.can_use) return;
    // Only one machine can be started, so the topmost selected is taken: with the third and
    // seventh rows selected, the third.
    choice_ = MachineChoice{MachineChoice::Kind::use, {chosen.front()}};
    finish(true);
}

std::optional<MachineChoice> ask_machines(QWidget* parent, MachineChooserSetup setup) {
    // After CANCEL no choice was stored, so the caller gets an empty optional.
    return run_form<MachineChooserDialog>([](const MachineChooserDialog& dialog) { return dialog.choice(); }, parent,
                                          std::move(setup));
}

}  // namespace kx
