#pragma once
// The console's window: it starts the standard engine into a game session, builds the console
// inside the window and wires its keys to the feature controllers (play, engine display, panel
// fitting). The state of each feature lives in that feature; this class holds the console options
// the features share and the window's own settings. Call only on the user-interface thread.

#include <QMainWindow>
#include <QRect>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/console/console_options.h"
#include "ui/console/console_widgets.h"

namespace kx {

class EngineDisplayView;
class ElectronicBoardView;
class ComputersView;
class EnginesView;
class GamesView;
class MuseumView;
class GameSession;
class MatchView;
class OptionsView;
class PanelFitter;
class PieceTheme;
class PlayView;
class PowerCardsView;
class SetupView;
class TeacherView;

inline constexpr int MIN_WINDOW_WIDTH = 900;
inline constexpr int MIN_WINDOW_HEIGHT = 560;
inline constexpr int DEFAULT_WINDOW_WIDTH = 1100;
inline constexpr const char* APP_TITLE = "KELMORATHIX 3100";
inline constexpr const char* SMOKE_TEST_ARGUMENT = "--smoke-test";

// How the standard engine starts: at once in the constructor, or on a worker while the splash shows
// (the program's own start, so a hanging handshake never holds the first frame).
enum class StandardEngineStart { at_once, on_worker };

class RetroChessApp : public QMainWindow {
    Q_OBJECT
public:
    // Chooses and starts the standard engine, applies the saved engine control, options and window
    // geometry. The console itself is built by `build_ui`.
    explicit RetroChessApp(QWidget* parent = nullptr, StandardEngineStart start = StandardEngineStart::at_once);
    ~RetroChessApp() override;

    // The splash card; dismissing it shows the console, and then `console_shown` runs (a file named on
    // the command line opens there).
    void show_splash(std::function<void()> console_shown = {});
    // The console inside the window, then the keyboard shortcuts, the board and the window fit; shows
    // the start-up warning once.
    void show_console();
    // Builds the console in the palette and board view in force; a second call destroys the first
    // console's widgets and builds them anew (a scheme or board view change).
    void build_ui();
    void bind_shortcuts();

    // The self-test: the process's exit code (0 when everything needed is there and speaks UCI).
    [[nodiscard]] int run_smoke_test(const std::vector<std::string>& arguments);

    // Saves the geometry, closes the engine and logs, once; the window then goes (after the closing
    // card when the console was up).
    void close_application();

    [[nodiscard]] GameSession& session() { return *session_; }
    [[nodiscard]] PlayView& play() { return *play_; }
    [[nodiscard]] EngineDisplayView& engine_display() { return *engine_display_; }
    [[nodiscard]] PanelFitter& panel() { return *panel_; }
    [[nodiscard]] EnginesView& engines() { return *engines_; }
    [[nodiscard]] ComputersView& computers() { return *computers_; }
    [[nodiscard]] GamesView& games() { return *games_; }
    [[nodiscard]] SetupView& setup() { return *setup_; }
    [[nodiscard]] TeacherView& teacher() { return *teacher_; }
    [[nodiscard]] MuseumView& museum() { return *museum_; }
    [[nodiscard]] MatchView& match() { return *match_; }
    [[nodiscard]] OptionsView& options_view() { return *options_view_; }
    [[nodiscard]] PowerCardsView& power_cards() { return *cards_; }
    [[nodiscard]] ElectronicBoardView& electronic_board() { return *eboard_; }
    [[nodiscard]] const std::string& startup_warning() const { return startup_warning_; }
    [[nodiscard]] const ConsoleOptions& options() const { return options_; }
    [[nodiscard]] ConsoleWidgets& widgets() { return ui_; }
    [[nodiscard]] bool tablet_mode() const { return tablet_mode_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply_saved_options(const Json& ui);
    void _restore_window_geometry(const Json& ui);
    void _save_window_geometry();
    void _standard_engine_ready(const std::string& warning);
    void _show_startup_warning();
    // The window may go now.
    void _finish();
    // The board canvas's width at the board's top and height, on the screen; nothing without a board.
    [[nodiscard]] std::optional<QRect> _board_box_on_screen() const;

    std::optional<std::filesystem::path> settings_path_;
    std::unique_ptr<PieceTheme> pieces_;
    DeliveredEngines delivered_;
    std::string startup_warning_;
    ConsoleOptions options_;
    bool tablet_mode_ = false;

    std::unique_ptr<GameSession> session_;
    std::unique_ptr<PlayView> play_;
    std::unique_ptr<EngineDisplayView> engine_display_;
    std::unique_ptr<EnginesView> engines_;
    std::unique_ptr<ComputersView> computers_;
    std::unique_ptr<GamesView> games_;
    std::unique_ptr<SetupView> setup_;
    std::unique_ptr<TeacherView> teacher_;
    std::unique_ptr<MuseumView> museum_;
    std::unique_ptr<MatchView> match_;
    std::unique_ptr<OptionsView> options_view_;
    std::unique_ptr<PanelFitter> panel_;
    std::unique_ptr<PowerCardsView> cards_;
    std::unique_ptr<ElectronicBoardView> eboard_;

    ConsoleWidgets ui_;
    bool closed_ = false;
    bool finished_ = false;
};

}  // namespace kx
