#include "ui/console/retro_chess_app.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "core/base/diagnostic_log.h"
#include "core/console/smoke_test.h"
#include "core/console/window_geometry.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/chess_computers.h"
#include "core/engine/standard_engine.h"
#include "core/game/game_session.h"
#include "core/museum/articles.h"
#include "platform/user_paths.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "ui/board_canvas.h"
#include "ui/console/console_builder.h"
#include "ui/console/panel_fitter.h"
#include "ui/console_dialog.h"
#include "ui/control_deck.h"
#include "ui/electronic_board/electronic_board_view.h"
#include "ui/engine_display/engine_display_view.h"
#include "ui/engine_display/engine_output_box.h"
#include "ui/computers/computers_view.h"
#include "ui/engines/engines_view.h"
#include "ui/games/games_view.h"
#include "ui/museum/museum_view.h"
#include "ui/match/match_view.h"
#include "ui/options/options_view.h"
#include "ui/about/about_dialog.h"
#include "ui/setup/setup_view.h"
#include "ui/teacher/teacher_view.h"
#include "ui/play/play_view.h"
#include "ui/splash/power_cards_view.h"
#include "ui/window_chrome.h"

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

RetroChessApp::RetroChessApp(QWidget* parent, StandardEngineStart start) : QMainWindow(parent) {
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

    // Finding the folder touches the disk: once per window, not once per saved setting.
    settings_path_ = standard_engine_config_path(user_data_directory());
    pieces_ = std::make_unique<PieceTheme>();
    delivered_ = delivered_engine_paths();
    // The settings file is read once for all that start-up restores from it.
    Json settings = read_engine_config(settings_path_);
    const auto edition = edition_emulator_folder();
    if (standard_engine_from_bundle(settings, edition)) (void)write_engine_config(settings_path_, settings);
    const Json ui = _ui_section(settings);
    if (start == StandardEngineStart::at_once) {
        StartedEngine started = start_standard_engine(settings, delivered_);
        startup_warning_ = std::move(started.warning);
        session_ = std::make_unique<GameSession>(std::move(started.engine), settings_path_);
    } else {
        // The chosen engine, not started yet: the worker's outcome replaces it.
        StandardEngineChoice choice = choose_standard_engine(settings, delivered_);
        session_ = std::make_unique<GameSession>(
            make_session_engine(nullptr, choice.path, std::move(choice.entry), delivered_), settings_path_);
    }
    session_->restore_engine_control(ui);
    session_->restore_coach(ui);
    _apply_saved_options(ui);

    play_ = std::make_unique<PlayView>(
        this, *session_, ui_, options_, tablet_mode_, [this] { engine_display_->render(); },
        [this](bool check) { options_view_->beep_after_move(check); });
    engine_display_ =
        std::make_unique<EngineDisplayView>(*session_, ui_, settings_path_, [this] { return play_->status(); });
    engine_display_->restore(ui);
    engines_ =
        std::make_unique<EnginesView>(this, *session_, settings_path_, delivered_,
                                      EnginesView::Hooks{[this](const std::string& text) { play_->set_status(text); },
                                                         [this] { play_->apply_session_events(); },
                                                         [this](bool curated, bool remember) {
                                                             computers_->open(curated, remember);
                                                         }});
    computers_ = std::make_unique<ComputersView>(
        this, settings_path_,
        ComputerPlaces{edition, user_batch_place(), packaged_data_directory() / PORTRAIT_FILE},
        ComputersView::Hooks{[this](const std::string& text) { play_->set_status(text); },
                             [this](const EngineSpec& entry, bool remember) {
                                 engines_->activate_engine(entry.path, remember, entry);
                             },
                             [this] { return session_->engine().entry ? session_->engine().entry->name : std::nullopt; }});
    games_ = std::make_unique<GamesView>(this, *session_,
                                         GamesView::Hooks{[this](const std::string& text) { play_->set_status(text); },
                                                          [this] { play_->apply_session_events(); }});
    setup_ = std::make_unique<SetupView>(this, *session_, *pieces_,
                                         SetupView::Hooks{[this] { play_->apply_session_events(); },
                                                          [this] { return _board_box_on_screen(); }});
    connect(play_.get(), &PlayView::board_redrawn, setup_.get(), &SetupView::board_redrawn);
    teacher_ = std::make_unique<TeacherView>(*session_, ui_, [this] { play_->apply_session_events(); });
    connect(play_.get(), &PlayView::board_redrawn, teacher_.get(), &TeacherView::update_keys);
    connect(play_.get(), &PlayView::teaching_marks_drawn, teacher_.get(), &TeacherView::update_keys);
    connect(play_.get(), &PlayView::board_redrawn, teacher_.get(), &TeacherView::update_graph);
    connect(play_.get(), &PlayView::evaluation_graph_changed, teacher_.get(), &TeacherView::update_graph);
    museum_ = std::make_unique<MuseumView>(
        *session_, ui_,
        MuseumView::Hooks{[this] { play_->draw_board(); }, [this] { return panel_->dpi_scale(); },
                          [this] { return tablet_mode_ ? TABLET_CAPTION_FONT : CAPTION_FONT; }});
    match_ = std::make_unique<MatchView>(this, *session_, ui_, settings_path_, delivered_,
                                         user_data_directory() / MATCHES_FOLDER,
                                         MatchView::Hooks{[this] { play_->apply_session_events(); },
                                                          [this] { panel_->refit_window_later(); }});
    engine_display_->set_match_players([this] { return match_->match_on_display(); });
    panel_ = std::make_unique<PanelFitter>(*this, ui_, settings_path_, tablet_mode_,
                                           PanelFitter::Hooks{[this](int size) { play_->set_text_size(size); },
                                                              [this](double scale) { play_->set_clock_scale(scale); }});
    options_view_ = std::make_unique<OptionsView>(
        this, *session_, ui_, options_, tablet_mode_, *pieces_, settings_path_,
        OptionsView::Hooks{[this] {
                               // The old console goes later: the key that opened OPTIONS is still on the stack.
                               if (QWidget* old = takeCentralWidget()) {
                                   old->hide();
                                   old->deleteLater();
                               }
                               build_ui();
                               restyle_title_bars();
                               play_->refresh_board();
                           },
                           [this] { play_->draw_board(); }, [this] { play_->refresh_board(); },
                           [this] { show_about(this, settings_path_); }, [this] { engines_->open_engine_library(); },
                           [this] { panel_->reset_layout(); }, [this] { return eboard_->available(); },
                           [this] { return eboard_->mode(); }, [this] { return eboard_->state_text(); },
                           [this](const std::string& mode) { eboard_->set_electronic_board(mode); },
                           [this] { eboard_->open_board_diagnostics(); }});
    cards_ = std::make_unique<PowerCardsView>(*this, pieces_.get());
    _restore_window_geometry(ui);
    eboard_ = std::make_unique<ElectronicBoardView>(
        this, *session_, settings_path_, user_data_directory(),
        board_package_access(load_board_package(running_program_path().parent_path())), ui,
        ElectronicBoardView::Hooks{[this] { play_->apply_session_events(); }, [this] { engine_display_->schedule_render(); }});
    engine_display_->set_board_header([this](int width) { return eboard_->header_row(width); });
    if (start == StandardEngineStart::on_worker)
        engines_->start_standard_engine(settings, [this](const std::string& warning) { _standard_engine_ready(warning); });
}

void RetroChessApp::_standard_engine_ready(const std::string& warning) {
    startup_warning_ = warning;
    // Before the console stands the warning waits for it; after, it comes now.
    if (!ui_.board_canvas) return;
    play_->apply_session_events();
    _show_startup_warning();
}

void RetroChessApp::_show_startup_warning() {
    if (startup_warning_.empty()) return;
    const std::string warning = startup_warning_;
    QTimer::singleShot(0, this, [this, warning] { show_warning("STANDARD ENGINE", warning, this); });
}

void RetroChessApp::show_splash(std::function<void()> console_shown) {
    cards_->show_splash([this, console_shown = std::move(console_shown)] {
        show_console();
        if (console_shown) QTimer::singleShot(0, this, console_shown);
    });
}

std::optional<QRect> RetroChessApp::_board_box_on_screen() const {
    if (!ui_.board_canvas || !ui_.board_canvas->isVisible()) return std::nullopt;
    const BoardGeometry board = ui_.board_canvas->board_geometry();
    if (!board.has_board()) return std::nullopt;
    const QPoint origin = ui_.board_canvas->mapToGlobal(QPoint(0, static_cast<int>(board.top)));
    return QRect(origin, QSize(ui_.board_canvas->width(), static_cast<int>(board.side)));
}

RetroChessApp::~RetroChessApp() {
    eboard_.reset();
    options_view_.reset();
    match_.reset();
    setup_.reset();
    museum_.reset();
    engines_->shut_down();
    session_->shut_down();
}

void RetroChessApp::_apply_saved_options(const Json& ui) {
    options_ = saved_console_options(ui, options_);
    apply_scheme(kx::palette(), options_.scheme);
    if (const auto folder = folder_for_label(options_.pieces)) pieces_->set_theme(*folder);
    tablet_mode_ = saved_board_view(ui) == "MAXIMIZED";
    // Remembered by the new game dialog; a person can then play both sides from the start.
    if (const auto mode = ui.find("play_mode");
        mode != ui.end() && mode->is_string() &&
        play_mode_from_text(mode->get<std::string>()) == PlayMode::human_vs_human)
        session_->set_play_mode(PlayMode::human_vs_human);
}

void RetroChessApp::_restore_window_geometry(const Json& ui) {
    const auto window = ui.find("window");
    if (window == ui.end() || !window->is_object()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const auto geometry_text_value = window->find("geometry");
    if (geometry_text_value != window->end() && geometry_text_value->is_string()) {
        const QRect desktop = screen->virtualGeometry();
        const auto placed = geometry_on_screen(
            geometry_text_value->get<std::string>(), {screen->geometry().width(), screen->geometry().height()},
            {desktop.width(), desktop.height()}, {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT});
        if (placed) setGeometry(placed->x, placed->y, placed->width, placed->height);
    }
    const auto zoomed = window->find("zoomed");
    if (zoomed != window->end() && zoomed->is_boolean() && zoomed->get<bool>())
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
}

void RetroChessApp::_save_window_geometry() {
    const Json ui = _ui_section(read_engine_config(settings_path_));
    Json window = Json::object();
    if (const auto saved = ui.find("window"); saved != ui.end() && saved->is_object()) window = *saved;
    const bool zoomed = isMaximized();
    window["zoomed"] = zoomed;
    if (!zoomed) {
        const QRect box = geometry();
        window["geometry"] = geometry_text({box.width(), box.height(), box.x(), box.y()});
    }
    save_ui_setting(settings_path_, "window", window);
}

void RetroChessApp::show_console() {
    build_ui();
    session_->restore_game_clock(_ui_section(read_engine_config(settings_path_)));
    bind_shortcuts();
    play_->refresh_board();
    QTimer::singleShot(0, this, [this] { panel_->fit_window_to_panel(); });
    if (engines_->standard_engine_starting())
        QTimer::singleShot(0, this, [this] { engines_->show_standard_start_notice(); });
    else
        _show_startup_warning();
    if (auto notice = take_settings_set_aside_notice())
        QTimer::singleShot(0, this, [this, notice = std::move(*notice)] { show_warning("SETTINGS", notice, this); });
}

void RetroChessApp::build_ui() {
    panel_->begin_build();
    ConsoleLook look;
    look.tablet_mode = tablet_mode_;
    look.dpi_scale = panel_->dpi_scale();
    look.pieces = pieces_.get();
    look.output_view_caption = std::string(engine_output_view_name(engine_display_->controls().view));
    look.settings_path = settings_path_;
    look.sash_filter = this;
    ConsoleCommands commands;
    commands.deck = {
        {"NEW GAME", [this] { play_->open_new_game_dialog(); }},
        {"TAKEBACK", [this] { play_->take_back(); }},
        {"MOVE NOW", [this] { play_->force_move(); }},
        {"RESIGN", [this] { play_->resign_game(); }},
        {"FLIP", [this] { play_->flip_board(); }},
        {"OPEN", [this] { games_->open_game(); }},
        {"SAVE", [this] { games_->save_game(); }},
        {"SETUP", [this] { setup_->enter_setup_mode(); }},
        {"HINT", [this] { teacher_->hint_move(); }},
        {"ANALYZE", [this] { teacher_->analyze_position(); }},
        {"CONTINUE", [this] { games_->open_play_from_here(); }},
        {"ENGINE", [this] { engines_->select_engine(); }},
        {"ENGINE SETTINGS", [this] { engines_->open_engine_settings(); }},
        {"BOOK", [this] { engines_->select_opening_book(); }},
        {"HISTORY", [this] { museum_->open_history(); }},
        {"MATCH", [this] { match_->open_engine_match(); }},
        {"OPTIONS", [this] { options_view_->open_options_dialog(); }},
    };
    commands.replay = {
        {"\u25C4\u25C4", [this] { games_->jump_replay(0); }},
        {"\u25C4", [this] { games_->step_replay(-1); }},
        {"\u25BA", [this] { games_->step_replay(1); }},
        {"\u25BA\u25BA", [this] { games_->jump_replay(std::nullopt); }},
    };
    commands.cycle_output_view = [this] { engine_display_->cycle_view(); };
    commands.toggle_rotation = [this] { engine_display_->toggle_rotation(); };
    commands.toggle_backlight = [this] { engine_display_->toggle_backlight(); };
    commands.nudge_text = [this](int step) { panel_->nudge_text_font(step); };
    commands.toggle_coach = [this] { teacher_->toggle_coach(); };
    commands.answer_yes = [this] { teacher_->answer_yes(); };
    commands.answer_no = [this] { teacher_->answer_no(); };
    commands.square_clicked = [this](chess::Square square) {
        if (setup_->active())
            setup_->board_pressed(square);
        else
            play_->square_clicked(square);
    };
    commands.board_released = [this](std::optional<chess::Square> square) { setup_->board_released(square); };
    commands.board_right_pressed = [this](std::optional<chess::Square> square) {
        setup_->board_right_pressed(square);
    };
    build_console(*this, ui_, look, commands);

    engine_display_->attach(*ui_.engine_output, options_.scheme);
    engine_display_->update_keys();
    connect(ui_.control_panel, &ControlDeck::window_fit_wanted, this, [this] { panel_->refit_window_later(); });
    play_->console_built();
    teacher_->console_built(options_.scheme, panel_->dpi_scale());
    teacher_->update_keys();
    match_->console_built();
    museum_->console_built();
    panel_->apply_panel_scale();
}

void RetroChessApp::bind_shortcuts() {
    const auto bind = [this](QKeySequence key, std::function<void()> action) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    bind(QKeySequence(Qt::Key_N), [this] { play_->open_new_game_dialog(); });
    bind(QKeySequence(Qt::Key_T), [this] { play_->take_back(); });
    bind(QKeySequence(Qt::Key_F), [this] { play_->force_move(); });
    bind(QKeySequence(Qt::Key_B), [this] { play_->flip_board(); });
    bind(QKeySequence(Qt::Key_H), [this] { teacher_->hint_move(); });
    bind(QKeySequence(Qt::Key_Left), [this] { games_->step_replay(-1); });
    bind(QKeySequence(Qt::Key_Right), [this] { games_->step_replay(1); });
}

void RetroChessApp::close_application() {
    diagnostic_log("close requested");
    if (closed_) return;
    closed_ = true;
    _save_window_geometry();
    cards_->stop_music();
    match_->shut_down();
    eboard_->stop();
    engines_->shut_down();
    session_->shut_down();
    diagnostic_log("engine closed");
}

bool RetroChessApp::eventFilter(QObject* watched, QEvent* event) {
    if (panel_->handle_event(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

void RetroChessApp::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    panel_->window_resized();
}

void RetroChessApp::closeEvent(QCloseEvent* event) {
    if (finished_) {
        event->accept();
        return;
    }
    const bool first = !closed_;
    close_application();
    const bool card = first && cards_->show_closing([this] {
        _finish();
        close();
    });
    // While the card shows, a second request does nothing more.
    if (card || cards_->closing_up()) {
        event->ignore();
        return;
    }
    _finish();
    event->accept();
}

void RetroChessApp::_finish() {
    finished_ = true;
    diagnostic_log("window destroyed");
}

int RetroChessApp::run_smoke_test(const std::vector<std::string>& arguments) {
    const std::vector<std::filesystem::path> engines{delivered_.quellon, delivered_.treva96, delivered_.vantrosk,
                                                     delivered_.ostlinder};
    const bool eboard_available = eboard_->available();
    const SmokeTestFindings findings = smoke_test_findings(
        required_data_files(packaged_data_directory()), engines,
        [](const std::filesystem::path& engine) { return EngineAdapter::validate_uci_engine(engine).success; },
        arguments, eboard_available);
    diagnostic_log(smoke_test_log_line(findings, std::nullopt, eboard_available));
    close_application();
    return findings.missing.empty() && findings.invalid.empty() ? 0 : 1;
}

}  // namespace kx
