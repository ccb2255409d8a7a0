#include "ui/engines/engine_settings_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/text_helpers.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr double SETTINGS_TEXT_POINTS = 9.0;
constexpr double OWN_PACE_POINTS = 8.0;
constexpr double CLOCK_NOTE_POINTS = 8.0;

}  // namespace

std::string game_clock_settings_note(std::string_view time_control) {
    return "GAME CLOCK " + ascii_upper(time_control) +
           ": THE ENGINE PLAYS TO THE CLOCK.\n"
           "CHOOSE NO CLOCK IN THE TIME MENU FOR A FIXED DEPTH OR A TIME PER MOVE.";
}

std::string uci_options_key(int count) { return "UCI OPTIONS (" + std::to_string(count) + ")"; }

EngineSettingsDialog::EngineSettingsDialog(QWidget* parent, EngineSettingsSetup setup)
    : ConsoleForm(parent, ENGINE_SETTINGS_TITLE, ENGINE_SETTINGS_TITLE), setup_(std::move(setup)) {
    int row = 0;
    QLabel* label = text_label(ascii_upper(setup_.engine_label), colours().CYAN, SETTINGS_TEXT_POINTS, true);
    label->setObjectName("engine_label");
    rows()->addWidget(label, row++, 0, 1, 2);

    if (setup_.quellon) {
        QLabel* text = text_label(QUELLON_SETTINGS_TEXT, colours().IVORY, SETTINGS_TEXT_POINTS, true);
        text->setObjectName("note");
        rows()->addWidget(text, row++, 0, 1, 2);
        add_key("CLOSE", [this] { finish(false); }, true);
        present();
        return;
    }

    control_ = new EngineControlRows(panel(), rows(), row, colours(),
                                     {ENGINE_SETTINGS_CHOICES, SETTINGS_TIME_FIELD_CHARS, false}, setup_.control);
    const bool clock = !control_fields_enabled(setup_.time_control);
    if (clock) control_->select_mode(GAME_CLOCK);
    control_->set_fields_enabled(!clock && !setup_.own_pace);
    if (setup_.own_pace) {
        QLabel* note = text_label(OWN_PACE_SETTINGS_NOTE, colours().CYAN, OWN_PACE_POINTS);
        note->setObjectName("own_pace_note");
        notes()->addWidget(note);
    }
    if (clock) {
        QLabel* note = text_label(game_clock_settings_note(setup_.time_control), colours().MUTED, CLOCK_NOTE_POINTS);
        note->setObjectName("clock_note");
        notes()->addWidget(note);
    }

    add_key("APPLY", [this] { apply(); }, true);
    if (setup_.option_count > 0)
        add_key(uci_options_key(setup_.option_count),
                [this] { _choose({EngineSettingsChoice::Kind::uci_options, setup_.control}); });
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void EngineSettingsDialog::apply() {
    if (is_finished() || !control_) return;
    EngineControl control = control_->read(setup_.control);
    if (!control_fields_enabled(setup_.time_control)) {
        control.mode = std::string(GAME_CLOCK);
    } else if (const auto error = clockless_game_clock_error(control.mode, setup_.time_control)) {
        // Without a clock the engine would have nothing to search by.
        (void)show_error(ENGINE_SETTINGS_TITLE, std::string(*error), this);
        return;
    } else {
        control.mode_without_clock = control.mode;
    }
    _choose({EngineSettingsChoice::Kind::apply, std::move(control)});
}

void EngineSettingsDialog::_choose(EngineSettingsChoice choice) {
    choice_ = std::move(choice);
    finish(true);
}

std::optional<EngineSettingsChoice> ask_engine_settings(QWidget* parent, const EngineSettingsSetup& setup) {
    return run_form<EngineSettingsDialog>([](const EngineSettingsDialog& dialog) { return dialog.choice(); }, parent,
                                          setup);
}

}  // namespace kx
