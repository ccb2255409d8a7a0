// The engine output box: what the engine in use is doing, in the view the user chose, and its keys.

#include "core/console/board_status.h"
#include "core/engine/engine_adapter.h"
#include "ui/engine_output_box.h"
#include "ui/push_button.h"
#include "ui/retro_chess_app.h"

namespace kx {

// Gathers what the engine output box shows and runs the keys that change its look.
// `_engine_display_data` builds a fresh snapshot from the game and the engine; with no engine, the
// engine's fields keep their defaults. `_render_engine_output` passes no data, it only tells the
// box to render. The key handlers change a member first, then save it, update the keys and inform
// the box, so all of them see the new value.
EngineDisplayData RetroChessApp::_engine_display_data() const {
    EngineDisplayData data;
    data.engine_name = _engine_label();
    data.role = engine_role({.match_on_display = false,
                             .analysis_on = false,
                             .human_vs_human = mode_ == HUMAN_VS_HUMAN,
                             .engine_plays_white = user_side_ == chess::BLACK,
                             .engine_turn = engine_turn_running_});
    data.status = status_;
    data.opening = openings_.lookup(game_.move_history);
    data.position_fen = game_.fen();
    if (engine_) {
        data.status_info = engine_->get_status();
        data.rows = engine_->get_search_rows();
        data.search_fen = engine_->get_search_fen();
        data.book = engine_->is_book_move();
        data.output = engine_->get_output();
        data.timed_output = engine_->get_timed_output();
    }
    return data;
}

void RetroChessApp::_render_engine_output() {
    if (ui_.engine_output) ui_.engine_output->render();
}

// ROTATE and LIGHT can be used only in the "DISPLAY" view, but their flags are passed on in every
// view, so the setting survives a change of view.
void RetroChessApp::_update_display_keys() {
    const bool display = engine_output_view_ == "DISPLAY";
    if (ui_.engine_output_view_button) ui_.engine_output_view_button->set_text(engine_output_view_);
    if (ui_.engine_rotate_button)
        ui_.engine_rotate_button->set_button({{}, display ? "normal" : "disabled", engine_display_rotating_, {}});
    if (ui_.engine_backlight_button)
        ui_.engine_backlight_button->set_button({{}, display ? "normal" : "disabled", engine_lcd_backlight_, {}});
}

void RetroChessApp::cycle_engine_output_view() {
    engine_output_view_ = next_engine_output_view(engine_output_view_);
    _save_ui_setting("engine_output_view", engine_output_view_);
    _update_display_keys();
    if (ui_.engine_output) ui_.engine_output->set_view(engine_output_view_);
}

void RetroChessApp::toggle_engine_display_rotation() {
    _toggle_display_setting(engine_display_rotating_, "engine_display_rotating", &EngineOutputBox::set_rotating);
}

void RetroChessApp::toggle_engine_lcd_backlight() {
    _toggle_display_setting(engine_lcd_backlight_, "engine_lcd_backlight", &EngineOutputBox::set_backlight);
}

// Serves both toggles: `flag` refers to the member itself, so the flip is lasting, and `apply`
// names the box's matching setter. Without a box the setting is still flipped and saved.
void RetroChessApp::_toggle_display_setting(bool& flag, const char* key, void (EngineOutputBox::*apply)(bool)) {
    flag = !flag;
    _save_ui_setting(key, flag);
    _update_display_keys();
    if (ui_.engine_output) (ui_.engine_output.data()->*apply)(flag);
}

}  // namespace kx
