/*
 * Collects what the session and the engine in use report into one EngineDisplayData, which the
 * output box pulls through the source set in attach. The keys work on controls_: a press changes
 * the choice, saves it, relabels the keys and passes it to the box, which redraws itself. restore
 * has to come before attach and update_keys for the saved choices to show, since both read
 * controls_. A timer beside this watches the display of an emulated computer, and a worker reads
 * the opening names. The box and the keys may be absent, so each is tested before use.
 */
#include "ui/engine_display/engine_display_view.h"

#include <QTimer>

#include "core/console/board_status.h"
#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "ui/console/console_widgets.h"
#include "ui/engine_display/engine_output_box.h"
#include "ui/push_button.h"

namespace kx {

EngineDisplayView::EngineDisplayView(const GameSession& session, ConsoleWidgets& ui,
                                     std::optional<std::filesystem::path> settings_path,
                                     std::function<std::string()> status)
    : session_(session),
      ui_(ui),
      settings_path_(std::move(settings_path)),
      status_(std::move(status)),
      openings_loading_(std::async(std::launch::async, [] { return OpeningDatabase::load(); })),
      machine_timer_(std::make_unique<QTimer>()) {
    machine_timer_->setInterval(MACHINE_DISPLAY_INTERVAL_MS);
    // The view is no QObject, so the timer is also the context of its own connection; the view
    // owns it, and the connection goes when the timer does.
    QObject::connect(machine_timer_.get(), &QTimer::timeout, machine_timer_.get(), [this] { machine_tick(); });
    machine_timer_->start();
}

// Defined here because unique_ptr needs the complete QTimer. When no lookup has fetched the
// openings yet, the future from std::async waits in its destructor for the worker to finish.
EngineDisplayView::~EngineDisplayView() = default;

const OpeningDatabase& EngineDisplayView::_openings() const {
    // A future gives its result once, so the database is moved into openings_ and later lookups
    // read it there.
    if (!openings_) openings_ = openings_loading_.get();
    return *openings_;
}

void EngineDisplayView::machine_tick() {
    EngineOutputBox* box = ui_.engine_output.data();
    if (box == nullptr) return;
    std::string text;
    std::vector<std::string> rows;
    bool told = false;
    // Without an emulator the text and rows stay empty. After a change to an ordinary engine the
    // box therefore sees one difference, redraws and drops the old machine display.
    if (const auto& engine = session_.engine().adapter; engine && engine->emulator_launcher()) {
        text = engine->machine_display_text();
        rows = engine->machine_lcd_rows(MACHINE_LCD_COLUMNS);
        told = engine->collect_machine_info();
    }
    // Called on its own line rather than inside the test, so the box remembers the new pair
    // whatever `told` says.
    const bool changed = box->note_machine_display(text, rows);
    if (changed || told) box->render();
}

void EngineDisplayView::restore(const Json& ui) { controls_ = EngineDisplayControls::saved(ui); }

void EngineDisplayView::attach(EngineOutputBox& box, const std::string& scheme) {
    box.set_theme(scheme);
    box.set_view(engine_output_view_name(controls_.view));
    box.set_rotating(controls_.rotating);
    box.set_backlight(controls_.backlight);
    // Set last: set_view redraws, and without a source it does so from the data the box already
    // holds instead of gathering a new set.
    box.set_source([this] { return data(); });
}

// Each call builds a new snapshot. Without an adapter the engine's fields keep their defaults,
// while the session's parts are still filled.
EngineDisplayData EngineDisplayView::data() const {
    const ChessGame& game = session_.game();
    EngineDisplayData data;
    data.engine_name = session_.engine_label();
    if (match_players_) data.match = match_players_();
    data.board_header = board_header_;
    data.role = engine_role({.match_on_display = data.match.has_value(),
                             .analysis_on = session_.analysis_on(),
                             .human_vs_human = session_.play_mode() == PlayMode::human_vs_human,
                             .engine_plays_white = session_.user_side() == chess::BLACK,
                             .engine_turn = session_.engine_turn_running()});
    data.status = status_();
    // The first call may wait here until the worker has read the names.
    data.opening = _openings().lookup(game.move_history);
    data.position_fen = game.fen();
    if (const auto& engine = session_.engine().adapter) {
        data.status_info = engine->get_status();
        data.rows = engine->get_search_rows();
        data.search_fen = engine->get_search_fen();
        data.book = engine->is_book_move();
        data.output = engine->get_output();
        data.timed_output = engine->get_timed_output();
        // The machine fields stay empty for ordinary engines.
        if (engine->emulator_launcher()) {
            data.machine_text = engine->machine_display_text();
            data.machine_lcd_rows = engine->machine_lcd_rows(MACHINE_LCD_COLUMNS);
            data.machine_log = engine->machine_display_log();
        }
    }
    data.question = session_.display_question();
    data.coach_notice = session_.coach_notice();
    return data;
}

void EngineDisplayView::render() {
    if (ui_.engine_output) ui_.engine_output->render();
}

void EngineDisplayView::schedule_render() {
    if (ui_.engine_output) ui_.engine_output->schedule_render();
}

// Brings the keys in line with controls_, so it must run after a choice has changed. ROTATE and
// LIGHT grey together when the controls say the LCD keys do not apply; the view key just takes the
// name of the view.
void EngineDisplayView::update_keys() {
    const KeyState state = key_state(controls_.lcd_keys_enabled());
    if (ui_.engine_output_view_button)
        ui_.engine_output_view_button->set_text(std::string(engine_output_view_name(controls_.view)));
    if (ui_.engine_rotate_button) ui_.engine_rotate_button->set_button({{}, state, controls_.rotating, {}});
    if (ui_.engine_backlight_button) ui_.engine_backlight_button->set_button({{}, state, controls_.backlight, {}});
}

void EngineDisplayView::cycle_view() {
    controls_.cycle_view();
    const std::string_view name = engine_output_view_name(controls_.view);
    _save(ENGINE_OUTPUT_VIEW_KEY, name);
    update_keys();
    if (ui_.engine_output) ui_.engine_output->set_view(name);
}

void EngineDisplayView::toggle_rotation() {
    _toggle(controls_.rotating, ENGINE_DISPLAY_ROTATING_KEY, &EngineOutputBox::set_rotating);
}

void EngineDisplayView::toggle_backlight() {
    _toggle(controls_.backlight, ENGINE_LCD_BACKLIGHT_KEY, &EngineOutputBox::set_backlight);
}

// `flag` refers into controls_, so the flip has to come before update_keys, which reads it there.
// The box needs no render call, as its setter redraws on a change.
void EngineDisplayView::_toggle(bool& flag, std::string_view key, void (EngineOutputBox::*apply)(bool)) {
    flag = !flag;
    _save(key, flag);
    update_keys();
    if (ui_.engine_output) (ui_.engine_output.data()->*apply)(flag);
}

void EngineDisplayView::_save(std::string_view key, const Json& value) const {
    save_ui_setting(settings_path_, key, value);
}

}  // namespace kx
