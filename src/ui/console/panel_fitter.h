#pragma once
// The right panel follows its width and shares out its height: fonts and clock scale with the
// panel, the move list gives up lines first, then the engine output box, then the clock, and the
// text size comes down last. Also the two sashes, the text keys, the window fit, the check of a
// saved layout at start and RESET LAYOUT. The arithmetic is in core/console/panel_scaling.h; this
// measures the widgets and applies the result.
//
// User-interface thread only. The window and the widgets must outlive it.

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/console/panel_scaling.h"

class QEvent;
class QMainWindow;

namespace kx {

struct ConsoleWidgets;

class PanelFitter : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int)> text_size_changed;      // the text size in points
        std::function<void(double)> clock_scale_changed;  // the clock window's scale
    };
    // `tablet_mode` follows the board view in use.
    PanelFitter(QMainWindow& window, ConsoleWidgets& ui, std::optional<std::filesystem::path> settings_path,
                const bool& tablet_mode, Hooks hooks);

    // Before the console is built: the saved preferences (first build only), the screen's scale.
    void begin_build();
    [[nodiscard]] double dpi_scale() const { return dpi_scale_; }
    void apply_panel_scale();
    void fit_window_to_panel();
    // Sash drags and the lower area's resizes; true when the event was a sash's.
    bool handle_event(QObject* watched, QEvent* event);
    void window_resized();
    // The text keys over the move history.
    void nudge_text_font(int step);
    void reset_layout();
    // The control deck asks for this when its logo row changes width.
    void refit_window_later();

    [[nodiscard]] int text_font_size() const { return text_font_size_; }
    [[nodiscard]] double clock_scale() const { return clock_scale_; }
    [[nodiscard]] int engine_output_lines() const { return output_lines_; }
    [[nodiscard]] int move_list_lines() const { return move_lines_; }

private:
    void _read_panel_settings();
    [[nodiscard]] int _effective_width() const;
    [[nodiscard]] TextLineHeights _text_line_heights(int size) const;
    void _apply_text_fonts(int size);
    void _set_output_lines(int lines);
    void _set_move_list_lines(int lines);
    [[nodiscard]] int _measure_reserve();
    void _schedule_lower_area_fit();
    void _fit_lower_area();
    void _set_panel_width(int panel_width);
    bool _handle_sash_event(QObject* watched, QEvent* event);
    void _save_engine_output_px();
    void _check_layout_at_start();
    void _reset_layout_values();

    QMainWindow& window_;
    ConsoleWidgets& ui_;
    std::optional<std::filesystem::path> settings_path_;
    const bool& tablet_mode_;
    Hooks hooks_;

    // The preferences are read from the settings at the first build only.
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
};

}  // namespace kx
