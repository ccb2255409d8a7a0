#pragma once
// The ENGINE OUTPUT box of the console's panel, in one of three views: DISPLAY (the dot-matrix LCD
// behind glass, drawn at the box's size), TABLE (a row per search depth) and RAW LOG (the engine's
// protocol lines). TABLE and RAW LOG are a read-only text view with the console scrollbar at its
// right; the scrollbar is hidden in DISPLAY.
//
// The box draws what the controller gathers (`EngineDisplayData`, core/engine_display.h): either
// handed to `render(data)` or pulled from the source set with `set_source` whenever the box redraws
// on its own (the page tick, a change of its size, a scheduled redraw). It keeps the page counter and
// runs the two-second page tick itself from its construction; the choice of view, rotation and
// backlight is the controller's to save.
//
// A widget of the user-interface thread.

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/engine_display.h"

class QStackedLayout;
class QTextEdit;
class QTimer;

namespace kx {

class ConsoleScrollbar;

inline constexpr std::string_view ENGINE_OUTPUT_FONT = "Lucida Console";
inline constexpr double ENGINE_OUTPUT_POINTS = 10;
inline constexpr int ENGINE_OUTPUT_LINES = 6;
// The LCD is drawn this much inside the box on each side, and not at all in a box smaller than this.
inline constexpr int LCD_BOX_MARGIN = 1;
inline constexpr QSize MIN_LCD_BOX{40, 12};

class EngineOutputBox : public QWidget {
    Q_OBJECT
public:
    using Source = std::function<EngineDisplayData()>;

    explicit EngineOutputBox(QWidget* parent = nullptr);

    // Called for every redraw the box makes on its own; without one it redraws the data it drew last.
    void set_source(Source source) { source_ = std::move(source); }

    // "DISPLAY", "TABLE" or "RAW LOG" (any other name is DISPLAY): shows or hides the scrollbar,
    // redraws and scrolls to the end.
    void set_view(std::string_view view);
    [[nodiscard]] const std::string& view() const { return view_; }
    // Each redraws when it changes something.
    void set_rotating(bool rotating);
    [[nodiscard]] bool rotating() const { return rotating_; }
    void set_backlight(bool on);
    [[nodiscard]] bool backlight() const { return backlight_; }
    // The console scheme whose backlight colour the lit LCD takes (WALNUT at first).
    void set_theme(std::string_view scheme);

    // The text views' font size; keeps the height in lines.
    void set_text_size(double points);
    [[nodiscard]] double text_size() const { return points_; }
    // Pixels per text line at the current size, and at any size.
    [[nodiscard]] int line_spacing() const;
    [[nodiscard]] static int line_spacing_for(double points);
    // Makes the box exactly `lines` text lines high.
    void set_height_lines(int lines);
    [[nodiscard]] int height_lines() const { return lines_; }

    // Redraws now from the source (or the last data), or from `data`, which it keeps.
    void render();
    void render(const EngineDisplayData& data);
    // One redraw at the next idle moment; requests before it runs are absorbed.
    void schedule_render();
    // The page tick: the next page, redrawn when the LCD pages (rotation on, or a machine display).
    void next_page();
    [[nodiscard]] long long page() const { return page_; }

    // The machine display tick's comparison: remembers the pair and tells whether it differs from the
    // one remembered before. `lcd_rows` as read at MACHINE_LCD_COLUMNS.
    bool note_machine_display(const std::string& text, const std::vector<std::string>& lcd_rows);
    [[nodiscard]] bool machine_display_active() const { return !machine_text_.empty() || !machine_rows_.empty(); }

    void scroll_to_end();

    // What the box shows now, for tests and diagnostics.
    [[nodiscard]] QTextEdit* text_view() const { return text_; }
    [[nodiscard]] ConsoleScrollbar* scrollbar() const { return scrollbar_; }
    [[nodiscard]] const std::vector<std::string>& lcd_lines() const { return lcd_lines_; }
    [[nodiscard]] const QImage& lcd_image() const { return lcd_image_; }
    [[nodiscard]] QSize lcd_module() const { return lcd_module_; }  // columns x rows
    [[nodiscard]] int renders() const { return renders_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _draw();
    void _draw_display();
    void _draw_table();
    void _draw_raw_log();
    // Replaces the text view's content unless it already shows exactly that.
    bool _show_text(const std::string& key, const std::function<void()>& fill);

    Source source_;
    EngineDisplayData data_;
    std::string view_ = "DISPLAY";
    bool rotating_ = true;
    bool backlight_ = false;
    std::string theme_ = "WALNUT";
    double points_ = ENGINE_OUTPUT_POINTS;
    int lines_ = ENGINE_OUTPUT_LINES;
    long long page_ = 0;
    bool render_pending_ = false;
    std::string machine_text_;
    std::vector<std::string> machine_rows_;

    QWidget* canvas_ = nullptr;
    QTextEdit* text_ = nullptr;
    ConsoleScrollbar* scrollbar_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QTimer* page_timer_ = nullptr;
    std::string shown_text_;
    std::vector<std::string> lcd_lines_;
    QImage lcd_image_;
    QSize lcd_module_;
    int renders_ = 0;
};

}  // namespace kx
