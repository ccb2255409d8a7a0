#include "ui/engines/select_engine_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include "render/palette.h"
#include "ui/console_inputs.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr int KEY_CHARS = 22;
constexpr int RESET_KEY_CHARS = 30;
constexpr int LEGEND_CHAR_PX = 9;  // the legend face's width per character at scale 1
constexpr double CAPTION_POINTS = 8.0;
constexpr int SECTION_GAP = 10;

using Kind = SelectEngineChoice::Kind;

}  // namespace

std::string saved_engines_caption(int count) {
    return count > 0 ? "SAVED ENGINES (" + std::to_string(count) + ")" : std::string("SAVED ENGINES");
}

std::string curated_computers_line(EmulatorInstallation emulator) {
    std::string line = "thirteen emulated classics chosen by Malverin";
    if (emulator == EmulatorInstallation::none) line += "; they need the free CB-Emu";
    return line;
}

std::string all_computers_line(EmulatorInstallation emulator) {
    switch (emulator) {
        case EmulatorInstallation::users_own:
            return "every computer of your CB-Emu (MessChess)";
        case EmulatorInstallation::delivered:
            return "every computer of a CB-Emu of your own (MessChess)";
        case EmulatorInstallation::none:
            break;
    }
    return "every computer of your CB-Emu (MessChess); needs the free CB-Emu";
}

SelectEngineDialog::SelectEngineDialog(QWidget* parent, const SelectEngineSetup& setup)
    : ConsoleForm(parent, SELECT_ENGINE_TITLE, SELECT_ENGINE_TITLE) {
    int row = 0;
    const auto line = [&](const std::string& text) {
        QLabel* label = text_label(text, colours().CYAN, CAPTION_POINTS);
        rows()->addWidget(label, row++, 0);
        return label;
    };
    const auto key = [&](const std::string& caption, std::function<void()> command, int chars = KEY_CHARS) {
        KeyCap* cap = make_key(caption, std::move(command), px(chars * LEGEND_CHAR_PX));
        rows()->addWidget(cap, row++, 0, Qt::AlignLeft);
        return cap;
    };
    const auto gap = [&] { rows()->setRowMinimumHeight(row++, px(SECTION_GAP)); };

    line("CURRENT STANDARD ENGINE: " + setup.standard_caption)->setObjectName("standard_caption");
    for (const auto& [caption, path] : setup.delivered)
        key(caption, [this, path] { _choose({Kind::engine_file, path, remember_->isChecked()}); });
    key(BROWSE_KEY, [this] { _choose({Kind::browse, {}, remember_->isChecked()}); });
    gap();
    KeyCap* curated = key(CURATED_COMPUTERS_KEY, [this] { _choose({Kind::curated_computers, {}, remember_->isChecked()}); });
    line(curated_computers_line(setup.emulator));
    KeyCap* all = key(ALL_COMPUTERS_KEY, [this] { _choose({Kind::all_computers, {}, remember_->isChecked()}); });
    line(all_computers_line(setup.emulator));
    for (KeyCap* computers : {curated, all}) computers->set_state(key_state(setup.computers_available));
    gap();
    key(saved_engines_caption(setup.saved_engines), [this] { _choose({Kind::saved_engines, {}, false}); });
    remember_ = console_check_box(panel(), colours(), REMEMBER_CHECK_TEXT);
    remember_->setObjectName("remember");
    rows()->addWidget(remember_, row++, 0);
    key(RESET_STANDARD_KEY, [this] { _choose({Kind::reset_standard, {}, false}); }, RESET_KEY_CHARS);
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void SelectEngineDialog::_choose(SelectEngineChoice choice) {
    if (is_finished()) return;
    choice_ = std::move(choice);
    finish(true);
}

std::optional<SelectEngineChoice> ask_select_engine(QWidget* parent, const SelectEngineSetup& setup) {
    return run_form<SelectEngineDialog>([](const SelectEngineDialog& dialog) { return dialog.choice(); }, parent,
                                        setup);
}

}  // namespace kx
