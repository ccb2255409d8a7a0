/*
 * Runs the options dialog and applies what is chosen in it. Most choices take effect from
 * _choose() while the dialog stays open, generally by updating the shared options, saving the
 * setting and redrawing. A scheme or board view is parked in pending_ instead, because it rebuilds
 * the console; open_options_dialog() applies it after deleting the dialog and then loops to show a
 * new one. Hooks connect this to the rest of the console, and nearly all are checked before use
 * because they may be empty.
 */
#include "ui/options/options_view.h"

#include <QApplication>
#include <QWidget>

#include "core/base/app_config.h"
#include "core/base/diagnostic_log.h"
#include "core/console/console_beep.h"
#include "core/electronic_board/board_bridge.h"
#include "core/game/game_session.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "render/wood_texture.h"
#include "ui/board_canvas.h"
#include "ui/console/console_widgets.h"

namespace kx {

OptionsView::OptionsView(QWidget* window, GameSession& session, ConsoleWidgets& ui, ConsoleOptions& options,
                         bool& tablet_mode, PieceTheme& pieces, std::optional<std::filesystem::path> settings_path,
                         Hooks hooks)
    : window_(window),
      session_(session),
      ui_(ui),
      options_(options),
      tablet_mode_(tablet_mode),
      pieces_(pieces),
      settings_path_(std::move(settings_path)),
      hooks_(std::move(hooks)) {
    // Gives the player the level already in the options; afterwards only set_beep_level() changes
    // it.
    beep_.beep().set_level(beep_volume(options_.beep_level));
}

// Collected afresh for every dialog, so one reopened after a scheme or view change marks the new
// choice.
std::map<OptionSection, std::string> OptionsView::_current_choices() const {
    // Index 1 of MODE_CAPTIONS is human against human, the same index _choose() compares with.
    const bool human_vs_human = session_.play_mode() == PlayMode::human_vs_human;
    return {
        {OptionSection::scheme, options_.scheme},
        {OptionSection::pieces, options_.pieces},
        {OptionSection::move_indicator, options_.indicator},
        {OptionSection::board_leds, options_.led_level},
        {OptionSection::mode, std::string(MODE_CAPTIONS[human_vs_human ? 1 : 0])},
        {OptionSection::beep, std::string(beep_level_name(options_.beep_level))},
        {OptionSection::notation, options_.notation},
        {OptionSection::board_view, tablet_mode_ ? "MAXIMIZED" : "STANDARD"},
        {OptionSection::electronic_board,
         hooks_.electronic_board_mode ? hooks_.electronic_board_mode() : std::string("OFF")},
    };
}

void OptionsView::open_options_dialog() {
    // Handlers run while wait() is pending, so the key could arrive again; the guard keeps a
    // second dialog from opening. Deleting the dialog clears dialog_ and lifts it.
    if (dialog_) return;
    for (;;) {
        pending_.reset();
        std::optional<std::pair<OptionsDialogRow, OptionsDialog::StateText>> electronic_board;
        if (hooks_.electronic_boards_available && hooks_.electronic_boards_available())
            electronic_board.emplace(OptionsDialogRow{OptionSection::electronic_board, "E-BOARD", MODES, 4},
                                     hooks_.electronic_board_state);
        // The QPointer turns null if the dialog is destroyed during wait(). The key then counts as
        // none and the delete does nothing.
        QPointer<OptionsDialog> dialog = new OptionsDialog(
            window_, _current_choices(),
            [this](OptionSection section, const std::string& value) { _choose(section, value); }, electronic_board);
        dialog_ = dialog;
        dialog->wait();
        // Must be read before the delete below, as the pressed key lives in the dialog.
        const OptionsDialog::Key key = dialog ? dialog->pressed_key() : OptionsDialog::Key::none;
        delete dialog.data();
        if (pending_) {
            // The binding holds a copy, so resetting pending_ does not touch the section and value
            // used below.
            const auto [section, value] = *pending_;
            pending_.reset();
            // _choose() parks only these two sections, so anything that is not the scheme is the
            // board view.
            if (section == OptionSection::scheme)
                set_application_theme(value);
            else
                set_board_view(value);
            continue;
        }
        // The hooks run after the dialog has been deleted, so the window they open does not sit on
        // top of it.
        const auto run = [](const std::function<void()>& hook) {
            if (hook) hook();
        };
        switch (key) {
            case OptionsDialog::Key::electronic_board:
                run(hooks_.open_board_diagnostics);
                break;
            case OptionsDialog::Key::about:
                run(hooks_.show_about);
                break;
            case OptionsDialog::Key::saved_engines:
                run(hooks_.open_saved_engines);
                break;
            case OptionsDialog::Key::reset_layout:
                run(hooks_.reset_layout);
                break;
            case OptionsDialog::Key::none:
                break;
        }
        return;
    }
}

void OptionsView::_choose(OptionSection section, const std::string& value) {
    switch (section) {
        case OptionSection::scheme:
        case OptionSection::board_view:
            // The console is rebuilt under the dialog: it closes first and opens again afterwards.
            pending_ = {section, value};
            // Ends the wait() in open_options_dialog(), which finds pending_ set and applies it.
            if (dialog_) dialog_->finish(true);
            return;
        case OptionSection::pieces:
            set_piece_theme(value);
            return;
        case OptionSection::move_indicator:
            set_move_indicator_mode(value);
            return;
        case OptionSection::board_leds:
            set_led_level(value);
            return;
        case OptionSection::mode:
            // Read by the play loop; not saved.
            session_.set_play_mode(value == MODE_CAPTIONS[1] ? PlayMode::human_vs_human : PlayMode::human_vs_engine);
            return;
        case OptionSection::beep:
            set_beep_level(value);
            return;
        case OptionSection::notation:
            set_notation(value);
            return;
        case OptionSection::electronic_board:
            if (hooks_.set_electronic_board) hooks_.set_electronic_board(value);
            return;
    }
}

void OptionsView::set_application_theme(const std::string& name) {
    // The dialog reports a click on the button already checked too; the comparison spares a
    // needless rebuild then.
    if (!is_option_choice(OptionSection::scheme, name) || name == options_.scheme) return;
    options_.scheme = name;
    save_ui_setting(settings_path_, "scheme", name);
    // The shared palette changes in place, and the cached wood textures are dropped, before the
    // rebuild. In the other order the new widgets could be built with the old colours.
    apply_scheme(kx::palette(), name);
    clear_wood_texture_cache();
    diagnostic_log("scheme " + name);
    if (hooks_.rebuild_console) hooks_.rebuild_console();
}

void OptionsView::set_board_view(const std::string& view) {
    const bool maximized = view == "MAXIMIZED";
    if (maximized == tablet_mode_) return;
    // Writes through the reference to the caller's flag, and does so before the rebuild so that
    // the console is built in the new view.
    tablet_mode_ = maximized;
    save_ui_setting(settings_path_, "board_view", maximized ? "MAXIMIZED" : "STANDARD");
    diagnostic_log(std::string("board view ") + (maximized ? "MAXIMIZED" : "STANDARD"));
    if (hooks_.rebuild_console) hooks_.rebuild_console();
}

void OptionsView::set_piece_theme(const std::string& label) {
    // The theme works with a folder, while the options and the settings file keep the label. A
    // label without a folder changes nothing.
    const auto folder = folder_for_label(label);
    if (!folder) return;
    pieces_.set_theme(*folder);
    options_.pieces = label;
    save_ui_setting(settings_path_, "pieces", label);
    if (ui_.board_canvas) ui_.board_canvas->refresh();
    if (hooks_.draw_board) hooks_.draw_board();
}

void OptionsView::set_beep_level(const std::string& level) {
    // The name is parsed once: the options keep the parsed level, the settings file the name.
    const auto chosen = beep_level_from_name(level);
    if (!chosen) return;
    options_.beep_level = *chosen;
    beep_.beep().set_level(beep_volume(*chosen));
    save_ui_setting(settings_path_, "beep_level", level);
    // A sample at the new volume, so it has to follow set_level().
    beep_.play(1);
}

void OptionsView::set_notation(const std::string& notation) {
    if (!is_option_choice(OptionSection::notation, notation)) return;
    options_.notation = notation;
    save_ui_setting(settings_path_, "notation", notation);
    // Needs refresh_board rather than draw_board, because the move list shows the notation as
    // well.
    if (hooks_.refresh_board) hooks_.refresh_board();
}

void OptionsView::set_move_indicator_mode(const std::string& mode) {
    // The options and settings keep the name, while the canvas takes the parsed mode. An unknown
    // name returns before anything is changed.
    const auto indicator = indicator_mode_from_name(mode);
    if (!indicator) return;
    options_.indicator = mode;
    save_ui_setting(settings_path_, "indicator", mode);
    if (ui_.board_canvas) ui_.board_canvas->set_move_indicator_mode(*indicator);
    if (hooks_.draw_board) hooks_.draw_board();
}

void OptionsView::set_led_level(const std::string& level) {
    if (!is_option_choice(OptionSection::board_leds, level)) return;
    options_.led_level = level;
    save_ui_setting(settings_path_, "led_level", level);
    // The level is stored and saved before this, so it is kept even when there is no canvas to
    // show it.
    if (ui_.board_canvas) ui_.board_canvas->set_led_level(level);
    if (hooks_.draw_board) hooks_.draw_board();
}

void OptionsView::beep_after_move(bool check) {
    // The window's bell is handed over as a fallback for the player to call; the sample in
    // set_beep_level() passes none.
    beep_.play(check ? 2 : 1, [] { QApplication::beep(); });
}

}  // namespace kx
