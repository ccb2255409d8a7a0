#pragma once
// The application controller: owns the main window, the game, the engine and the console's state,
// and builds the console inside the window. Its implementation is split by concern:
// retro_chess_app.cpp (construction, settings, geometry, closing, self-test),
// retro_chess_app_engine.cpp (the standard engine), retro_chess_app_layout.cpp (the console's
// widgets), retro_chess_app_panel.cpp (panel scaling and text fitting) and retro_chess_app_board.cpp
// (the board, move input and the move list). Call only on the user-interface thread.

#include <QMainWindow>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/game/chess_game.h"
#include "core/console/console_options.h"
#include "core/game/engine_control.h"
#include "core/console/engine_display.h"
#include "core/engine/engine_library.h"
#include "core/game/opening_names.h"
#include "core/chess/types.h"
#include "core/game/game_clock.h"
#include "core/game/human_think.h"
#include "core/console/panel_scaling.h"
#include "core/game/play_loop.h"
#include "core/game/time_control.h"
#include "render/board_painter.h"
#include "ui/console_layout.h"

class QTextCursor;

namespace kx {

class EngineAdapter;
class EngineOutputBox;
class PieceTheme;
class PushButton;

inline constexpr int MIN_WINDOW_WIDTH = 900;
inline constexpr int MIN_WINDOW_HEIGHT = 560;
inline constexpr int DEFAULT_WINDOW_WIDTH = 1100;
inline constexpr const char* APP_TITLE = "KELMORATHIX 3100";
inline constexpr const char* HUMAN_VS_ENGINE = "Human vs Engine";
inline constexpr const char* HUMAN_VS_HUMAN = "Human vs Human";
inline constexpr const char* SMOKE_TEST_ARGUMENT = "--smoke-test";

class RetroChessApp : public QMainWindow {
    Q_OBJECT
public:
    // Chooses and starts the standard engine, applies the saved engine control, options and window
    // geometry. The console itself is built by `build_ui`.
    explicit RetroChessApp(QWidget* parent = nullptr);
    ~RetroChessApp() override;

    // The console inside the window, then the keyboard shortcuts, the board and the window fit; shows
    // the start-up warning once.
    void show_console();
    void build_ui();
    void bind_shortcuts();

    // The self-test: the process's exit code (0 when everything needed is there and speaks UCI).
    [[nodiscard]] int run_smoke_test(const std::vector<std::string>& arguments);

    // Saves the geometry, closes the engine and logs; the window then goes.
    void close_application();

    // Settings file access (read-modify-write of the whole object).
    [[nodiscard]] std::optional<std::filesystem::path> _standard_engine_config_path() const;
    [[nodiscard]] Json _read_engine_config() const;
    void _write_engine_config(const Json& data) const;
    void _save_ui_setting(std::string_view key, const Json& value) const;

    void _restore_window_geometry(const Json& ui);
    void _save_window_geometry();

    // Board and move input.
    void refresh_board();
    void square_clicked(chess::Square square);
    void flip_board();
    void set_notation(const std::string& notation);
    // "LED" or "SQUARE", "BRIGHT" or "DIM"; anything else is ignored. Saved in the settings.
    void set_move_indicator_mode(const std::string& mode);
    void set_led_level(const std::string& level);

    // Play loop.
    void maybe_engine_turn();
    void engine_move();
    void force_move();
    void take_back();
    void resign_game();
    void change_sides();
    void new_game(std::optional<chess::Color> human_color = std::nullopt);
    void open_new_game_dialog();
    void set_level(const std::string& level);
    void set_time_control(const std::string& label, bool save = true);
    [[nodiscard]] bool engine_turn_running() const { return engine_turn_running_; }
    [[nodiscard]] bool engine_search_active() const { return engine_search_active_; }
    [[nodiscard]] bool move_held() const { return held_move_.has_value(); }
    [[nodiscard]] const GameClock& game_clock() const { return clock_; }
    [[nodiscard]] chess::Color user_side() const { return user_side_; }
    // Replaces the thinking-time dice (tests).
    void set_think_random(RandomSource random) { think_random_ = std::move(random); }

    // Engine display.
    void cycle_engine_output_view();
    void toggle_engine_display_rotation();
    void toggle_engine_lcd_backlight();

    // Panel scaling.
    void reset_layout();
    [[nodiscard]] int text_font_size() const { return text_font_size_; }
    [[nodiscard]] double clock_scale() const { return clock_scale_; }
    [[nodiscard]] int engine_output_lines() const { return output_lines_; }
    [[nodiscard]] int move_list_lines() const { return move_lines_; }

    [[nodiscard]] ChessGame& game() { return game_; }
    [[nodiscard]] const std::string& status() const { return status_; }
    void set_status(std::string text);
    [[nodiscard]] const std::string& play_mode() const { return mode_; }
    void set_play_mode(std::string mode);
    [[nodiscard]] const std::filesystem::path& engine_path() const { return engine_path_; }
    [[nodiscard]] const std::string& startup_warning() const { return startup_warning_; }
    [[nodiscard]] const EngineControl& engine_control() const { return engine_control_; }
    [[nodiscard]] const ConsoleOptions& options() const { return options_; }
    [[nodiscard]] ConsoleWidgets& widgets() { return ui_; }
    [[nodiscard]] bool tablet_mode() const { return tablet_mode_; }
    [[nodiscard]] bool board_flipped() const { return board_flipped_; }
    [[nodiscard]] std::string move_list_text() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction steps.
    void _start_standard_engine(const Json& settings);
    // Each from the settings file's "ui" section.
    void _restore_saved_engine_control(const Json& ui);
    void _apply_saved_options(const Json& ui);

    // Layout (retro_chess_app_layout.cpp).
    void _build_main_area();
    void _build_info_panel(QWidget* panel);
    void _build_deck();
    PushButton* _deck_key(const std::string& caption, std::function<void()> command, bool available);
    void _update_header_status();

    // Play loop and clock (retro_chess_app_play.cpp).
    void _init_play_loop();
    void _shutdown_play_loop();
    [[nodiscard]] bool _user_to_move() const;
    [[nodiscard]] bool _engine_plays_now() const;
    [[nodiscard]] PlayState _play_state() const;
    [[nodiscard]] std::string _engine_label() const;
    [[nodiscard]] std::string _engine_control_text() const;
    void _end_engine_turn();
    void _poll_engine_result();
    void _finish_engine_move(const std::string& move, std::uint64_t generation);
    void _engine_new_game();
    void _stop_running_search();
    void _show_game_result();
    void _update_move_now_label();
    void _save_engine_control();
    void _restore_engine_control();
    void _start_clock();
    void _stop_clock();
    void _clock_tick();
    void _finish_clock_move(chess::Color moving);
    void _lose_on_time(chess::Color side);
    void _render_engine_output();
    [[nodiscard]] EngineDisplayData _engine_display_data() const;
    void _update_display_keys();
    void _toggle_display_setting(bool& flag, const char* key, void (EngineOutputBox::*apply)(bool));

    // Board (retro_chess_app_board.cpp).
    [[nodiscard]] BoardScene _board_scene() const;
    void _draw_board();
    void _draw_clock();
    void _complete_human_move(chess::Square from, chess::Square to, const std::string& promotion);
    void _beep_after_move();
    void _set_game_header(const std::string& text);
    void _configure_move_list_font();
    void _insert_san(QTextCursor& cursor, const std::string& san);
    void _redraw_move_list();

    // Panel scaling (retro_chess_app_panel.cpp).
    void _read_panel_settings();
    [[nodiscard]] int _effective_width() const;
    [[nodiscard]] TextLineHeights _text_line_heights(int size) const;
    void _apply_text_fonts(int size);
    void _set_output_lines(int lines);
    void _set_move_list_lines(int lines);
    void _apply_panel_scale();
    [[nodiscard]] int _measure_reserve();
    void _schedule_lower_area_fit();
    void _fit_lower_area();
    void _set_panel_width(int panel_width);
    void _settle_window_resize();
    void _nudge_text_font(int step);
    bool _handle_sash_event(QObject* watched, QEvent* event);
    void _save_engine_output_px();
    void _fit_window_to_panel();
    void _check_layout_at_start();
    void _reset_layout_values();

    ChessGame game_;
    std::unique_ptr<PieceTheme> pieces_;
    std::shared_ptr<EngineAdapter> engine_;
    std::filesystem::path engine_path_;
    std::optional<EngineSpec> engine_entry_;
    DeliveredEngines delivered_;
    bool is_quellon_ = false;
    std::string startup_warning_;

    EngineControl engine_control_;
    ConsoleOptions options_;
    std::string mode_ = HUMAN_VS_ENGINE;
    chess::Color user_side_ = chess::WHITE;
    bool board_flipped_ = false;
    bool tablet_mode_ = false;
    std::string status_ = "READY";
    std::optional<chess::Square> selected_square_;
    bool engine_turn_running_ = false;
    bool engine_search_active_ = false;
    bool move_now_pressed_ = false;
    GenerationCounter generation_;
    struct HeldMove {
        std::string move;
        std::uint64_t generation = 0;
    };
    std::optional<HeldMove> held_move_;
    QTimer held_move_timer_;
    QTimer engine_poll_;
    std::chrono::steady_clock::time_point last_live_refresh_{};
    std::thread search_worker_;
    std::mutex results_mutex_;
    std::deque<EngineResult> engine_results_;
    RandomSource think_random_ = process_random_source();
    GameClock clock_;
    std::optional<CustomTimeControl> custom_time_control_;
    QTimer clock_tick_;
    QTimer stopwatch_tick_;
    std::map<std::string, std::string> game_headers_;
    std::string game_header_;
    std::string engine_output_view_ = "DISPLAY";
    bool engine_display_rotating_ = true;
    bool engine_lcd_backlight_ = false;
    OpeningDatabase openings_;
    QTextBlockFormat move_list_block_;

    // Panel state: the preferences are read from the settings at the first build only.
    bool panel_settings_read_ = false;
    int panel_width_ = PANEL_BASE_WIDTH;
    int tablet_panel_width_ = TABLET_PANEL_WIDTH;
    int text_font_delta_ = 0;
    int text_font_size_ = TEXT_FONT_BASE;
    int engine_output_px_ = ENGINE_OUTPUT_DEFAULT_PX;
    int output_lines_ = 6;
    int move_lines_ = 6;
    double clock_scale_ = 1.0;
    double dpi_scale_ = 1.0;
    std::optional<int> applied_panel_width_;
    bool window_fitted_ = false;
    bool fitting_ = false;
    bool start_check_done_ = false;
    int start_check_tries_ = 0;
    bool lower_fit_pending_ = false;
    QTimer resize_settle_;
    struct PanelSashDrag {
        int start_x = 0;
        int start_width = 0;
        int limit = 0;
    };
    std::optional<PanelSashDrag> panel_sash_;
    std::optional<OutputSashDrag> output_sash_;

    ConsoleWidgets ui_;
    bool closed_ = false;
};

}  // namespace kx
