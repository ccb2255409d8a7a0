#include "ui/retro_chess_app.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "core/base/diagnostic_log.h"
#include "core/engine/engine_adapter.h"
#include "core/console/smoke_test.h"
#include "core/console/window_geometry.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "ui/console_dialog.h"

namespace kx {

namespace {

int _default_window_height() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_height = screen ? screen->geometry().height() : 800;
    return std::min(680, std::max(560, screen_height - 140));
}

Json _ui_section(const Json& settings) {
    const auto ui = settings.find("ui");
    return ui != settings.end() && ui->is_object() ? *ui : Json::object();
}

}  // namespace

RetroChessApp::RetroChessApp(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(APP_TITLE);
    const QScreen* screen = QGuiApplication::primaryScreen();
    console_dialog::Changes dialogs;
    dialogs.palette = &kx::palette();
    dialogs.font_file = font_file("microgramma.ttf");
    dialogs.scale = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
    dialogs.title_font = DialogFont{"MicrogrammaDMedExt", 11.0, true};
    console_dialog::configure(dialogs);
    resize(DEFAULT_WINDOW_WIDTH, _default_window_height());
    setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);

    _init_play_loop();
    resize_settle_.setSingleShot(true);
    connect(&resize_settle_, &QTimer::timeout, this, [this] { _settle_window_resize(); });
    pieces_ = std::make_unique<PieceTheme>();
    openings_ = OpeningDatabase::load();
    delivered_ = delivered_engine_paths();
    engine_path_ = delivered_.treva96;
    // The settings file is read once for all that start-up restores from it.
    const Json settings = _read_engine_config();
    _start_standard_engine(settings);
    const Json ui = _ui_section(settings);
    _restore_saved_engine_control(ui);
    _apply_saved_options(ui);
    _restore_window_geometry(ui);
}

RetroChessApp::~RetroChessApp() { _shutdown_play_loop(); }

std::optional<std::filesystem::path> RetroChessApp::_standard_engine_config_path() const {
    return standard_engine_config_path(user_data_directory());
}

Json RetroChessApp::_read_engine_config() const { return read_engine_config(_standard_engine_config_path()); }

void RetroChessApp::_write_engine_config(const Json& data) const {
    write_engine_config(_standard_engine_config_path(), data);
}

void RetroChessApp::_save_ui_setting(std::string_view key, const Json& value) const {
    save_ui_setting(_standard_engine_config_path(), key, value);
}

void RetroChessApp::_restore_saved_engine_control(const Json& ui) {
    const auto saved = ui.find("engine_control");
    if (saved == ui.end() || !saved->is_object() || saved->empty()) return;
    EngineControlRestore restored = restore_engine_control(ui, engine_control_);
    engine_control_ = restored.control;
    if (restored.error) diagnostic_log("saved engine control ignored: " + *restored.error);
}

void RetroChessApp::_apply_saved_options(const Json& ui) {
    options_ = saved_console_options(ui, options_);
    apply_scheme(kx::palette(), options_.scheme);
    if (const auto folder = folder_for_label(options_.pieces)) pieces_->set_theme(*folder);
    tablet_mode_ = saved_board_view(ui) == "MAXIMIZED";
    // Remembered by the new game dialog; a person can then play both sides from the start.
    if (const auto mode = ui.find("play_mode"); mode != ui.end() && *mode == HUMAN_VS_HUMAN) mode_ = HUMAN_VS_HUMAN;
}

void RetroChessApp::_restore_window_geometry(const Json& ui) {
    const auto window = ui.find("window");
    if (window == ui.end() || !window->is_object()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const auto geometry_text_value = window->find("geometry");
    if (geometry_text_value != window->end() && geometry_text_value->is_string()) {
        const QRect desktop = screen->virtualGeometry();
        const auto placed = geometry_on_screen(geometry_text_value->get<std::string>(),
                                               {screen->geometry().width(), screen->geometry().height()},
                                               {desktop.width(), desktop.height()},
                                               {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT});
        if (placed) setGeometry(placed->x, placed->y, placed->width, placed->height);
    }
    const auto zoomed = window->find("zoomed");
    if (zoomed != window->end() && zoomed->is_boolean() && zoomed->get<bool>())
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
}

void RetroChessApp::_save_window_geometry() {
    const Json ui = _ui_section(_read_engine_config());
    Json window = Json::object();
    if (const auto saved = ui.find("window"); saved != ui.end() && saved->is_object()) window = *saved;
    const bool zoomed = isMaximized();
    window["zoomed"] = zoomed;
    if (!zoomed) {
        const QRect box = geometry();
        window["geometry"] = geometry_text({box.width(), box.height(), box.x(), box.y()});
    }
    _save_ui_setting("window", window);
}

void RetroChessApp::show_console() {
    build_ui();
    _restore_engine_control();
    bind_shortcuts();
    refresh_board();
    QTimer::singleShot(0, this, [this] { _fit_window_to_panel(); });
    if (!startup_warning_.empty()) {
        const std::string warning = startup_warning_;
        QTimer::singleShot(0, this, [this, warning] { show_warning("STANDARD ENGINE", warning, this); });
    }
}

void RetroChessApp::close_application() {
    if (closed_) return;
    closed_ = true;
    _save_window_geometry();
    diagnostic_log("close requested");
    _shutdown_play_loop();
    diagnostic_log("engine closed");
    diagnostic_log("window destroyed");
}

bool RetroChessApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.lower_area.data() && event->type() == QEvent::Resize) _schedule_lower_area_fit();
    if (_handle_sash_event(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

void RetroChessApp::closeEvent(QCloseEvent* event) {
    close_application();
    event->accept();
}

int RetroChessApp::run_smoke_test(const std::vector<std::string>& arguments) {
    const std::vector<std::filesystem::path> engines{delivered_.quellon, delivered_.treva96, delivered_.vantrosk,
                                                     delivered_.ostlinder};
    // No electronic-board package ships with this edition, so no board is ever available.
    const bool eboard_available = false;
    const SmokeTestFindings findings = smoke_test_findings(
        required_data_files(packaged_data_directory()), engines,
        [](const std::filesystem::path& engine) { return EngineAdapter::validate_uci_engine(engine).success; },
        arguments, eboard_available);
    diagnostic_log(smoke_test_log_line(findings, std::nullopt, eboard_available));
    close_application();
    return findings.missing.empty() && findings.invalid.empty() ? 0 : 1;
}

}  // namespace kx
