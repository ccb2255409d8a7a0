#include "ui/console/panel_fitter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

#include "core/base/app_config.h"
#include "core/base/diagnostic_log.h"
#include "render/clock_window.h"
#include "render/console_fonts.h"
#include "ui/clock_window_canvas.h"
#include "ui/engine_display/engine_output_box.h"
#include "ui/fascia_canvas.h"
#include "ui/console/retro_chess_app.h"

namespace kx {

namespace {

constexpr int MOVE_LIST_MARGIN_Y = 8;
constexpr int MOVE_SHEET_MARGIN = 1;
constexpr int START_CHECK_RETRY_MS = 300;
constexpr int START_CHECK_TRIES = 40;
constexpr int RESET_REFIT_MS = 200;

QRect _screen_box() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}

int _minimum_height(QWidget* widget) {
    if (!widget) return 0;
    if (QLayout* layout = widget->layout()) {
        layout->activate();
        return layout->minimumSize().height();
    }
    return std::max(widget->minimumHeight(), widget->minimumSizeHint().height());
}

}  // namespace

PanelFitter::PanelFitter(QMainWindow& window, ConsoleWidgets& ui, std::optional<std::filesystem::path> settings_path,
                         const bool& tablet_mode, Hooks hooks)
    : window_(window), ui_(ui), settings_path_(std::move(settings_path)), tablet_mode_(tablet_mode), hooks_(std::move(hooks)) {
    resize_settle_.setSingleShot(true);
    connect(&resize_settle_, &QTimer::timeout, this, [this] { apply_panel_scale(); });
}

void PanelFitter::begin_build() {
    applied_panel_width_.reset();
    start_check_done_ = false;
    start_check_tries_ = 0;
    _read_panel_settings();
    const QScreen* screen = QGuiApplication::primaryScreen();
    dpi_scale_ = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

bool PanelFitter::handle_event(QObject* watched, QEvent* event) {
    if (watched == ui_.lower_area.data() && event->type() == QEvent::Resize) _schedule_lower_area_fit();
    return _handle_sash_event(watched, event);
}

void PanelFitter::refit_window_later() {
    if (window_fitted_) QTimer::singleShot(0, this, [this] { fit_window_to_panel(); });
}

void PanelFitter::_read_panel_settings() {
    if (panel_settings_read_) return;
    panel_settings_read_ = true;
    const Json settings = read_engine_config(settings_path_);
    const auto ui_found = settings.find("ui");
    const Json ui = ui_found != settings.end() && ui_found->is_object() ? *ui_found : Json::object();
    const auto value = [&](const char* key) { return ui.contains(key) ? ui[key] : Json(); };
    if (ui.contains("panel_width")) panel_width_ = _clamp_panel_width(value("panel_width"));
    if (ui.contains("tablet_panel_width")) tablet_panel_width_ = _clamp_panel_width(value("tablet_panel_width"));
    text_font_delta_ = _clamp_text_font_delta(value("text_font_delta"));
    engine_output_px_ =
        _saved_engine_output_px(ui, QFontMetrics(console_font("Lucida Console", TEXT_FONT_BASE)).lineSpacing());
}

int PanelFitter::_effective_width() const {
    const int preference = tablet_mode_ ? tablet_panel_width_ : panel_width_;
    return _effective_panel_width(preference, ui_.application_shell ? std::optional<int>(window_.width()) : std::nullopt);
}

TextLineHeights PanelFitter::_text_line_heights(int size) const {
    return {EngineOutputBox::line_spacing_for(size), QFontMetrics(console_font("Courier New", size, true)).lineSpacing()};
}

void PanelFitter::_apply_text_fonts(int size) {
    text_font_size_ = size;
    if (ui_.engine_output) ui_.engine_output->set_text_size(size);
    if (ui_.move_list) hooks_.text_size_changed(size);
    _set_output_lines(output_lines_);
    _set_move_list_lines(move_lines_);
}

void PanelFitter::_set_output_lines(int lines) {
    output_lines_ = lines;
    if (ui_.engine_output) ui_.engine_output->set_height_lines(lines);
}

void PanelFitter::_set_move_list_lines(int lines) {
    move_lines_ = lines;
    if (!ui_.move_list) return;
    ui_.move_list->setMinimumHeight(lines * _text_line_heights(text_font_size_).move + 2 * MOVE_LIST_MARGIN_Y);
}

void PanelFitter::apply_panel_scale() {
    if (!ui_.info_panel) return;
    const int effective = _effective_width();
    if (applied_panel_width_ != effective) {
        applied_panel_width_ = effective;
        ui_.info_panel->setFixedWidth(effective);
    }
    const int requested = _panel_font_size(effective, text_font_delta_);
    _apply_text_fonts(requested);
    _set_output_lines(_engine_output_lines(engine_output_px_, _text_line_heights(requested).output));
    const int reserve = window_fitted_ ? _measure_reserve() : PANEL_HEIGHT_RESERVE;
    clock_scale_ = _panel_scale(effective, ui_.info_panel->height(), reserve, clock_window::height_for(1.0));
    if (ui_.clock_window_canvas) ui_.clock_window_canvas->setFixedHeight(clock_window::height_for(clock_scale_));
    hooks_.clock_scale_changed(clock_scale_);
    _fit_lower_area();
}

int PanelFitter::_measure_reserve() {
    if (!ui_.info_panel || !ui_.lower_area || !ui_.engine_output || !ui_.move_list) return PANEL_HEIGHT_RESERVE;
    const TextLineHeights current = _text_line_heights(text_font_size_);
    ReserveMeasures measures;
    measures.panel_requested = _minimum_height(ui_.info_panel);
    measures.lower_requested = _minimum_height(ui_.lower_area);
    if (ui_.clock_panel && ui_.clock_panel->isVisible()) measures.clock_requested = _minimum_height(ui_.clock_panel);
    measures.clock_margin = tablet_mode_ ? 6 : 16;
    measures.output_requested = ui_.engine_output->height();
    measures.output_lines = output_lines_;
    measures.output_line_height = current.output;
    measures.move_requested = ui_.move_list->minimumHeight();
    measures.move_lines = move_lines_;
    measures.move_line_height = current.move;
    return _panel_reserve_px(measures, _text_line_heights(_panel_font_size(_effective_width(), text_font_delta_)));
}

void PanelFitter::_schedule_lower_area_fit() {
    if (lower_fit_pending_) return;
    lower_fit_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        lower_fit_pending_ = false;
        _fit_lower_area();
    });
}

void PanelFitter::_fit_lower_area() {
    if (!window_fitted_ || !ui_.lower_area || ui_.lower_area->height() <= 1) return;
    const int floor = tablet_mode_ ? TABLET_MOVE_LIST_MIN_LINES : MOVE_LIST_MIN_LINES;
    if (move_lines_ != floor) _set_move_list_lines(floor);
    LowerAreaMeasures measures;
    measures.lower_height = ui_.lower_area->height();
    measures.lower_requested = _minimum_height(ui_.lower_area);
    measures.output_requested = ui_.engine_output->height();
    measures.output_lines = output_lines_;
    measures.move_requested = ui_.move_list->minimumHeight();
    measures.move_frame_requested = measures.move_requested + 2 * MOVE_SHEET_MARGIN;
    measures.move_lines = move_lines_;
    const int requested = _panel_font_size(_effective_width(), text_font_delta_);
    const LowerAreaFit fit =
        _plan_lower_area(measures, text_font_size_, requested, engine_output_px_,
                         [this](int size) { return _text_line_heights(size); }, tablet_mode_);
    if (fit.text_size != text_font_size_) _apply_text_fonts(fit.text_size);
    if (fit.move_lines != move_lines_) _set_move_list_lines(fit.move_lines);
    if (fit.output_lines != output_lines_) {
        _set_output_lines(fit.output_lines);
        ui_.engine_output->scroll_to_end();
    }
}

void PanelFitter::_set_panel_width(int panel_width) {
    (tablet_mode_ ? tablet_panel_width_ : panel_width_) = _clamp_panel_width(static_cast<double>(panel_width));
    apply_panel_scale();
}

void PanelFitter::window_resized() {
    if (ui_.application_shell) resize_settle_.start(WINDOW_RESIZE_SETTLE_MS);
}

void PanelFitter::nudge_text_font(int step) {
    const auto delta = ::kx::_nudge_text_font(step, text_font_delta_, text_font_size_, _effective_width());
    if (!delta) return;
    text_font_delta_ = *delta;
    apply_panel_scale();
    save_ui_setting(settings_path_, "text_font_delta", text_font_delta_);
}

bool PanelFitter::_handle_sash_event(QObject* watched, QEvent* event) {
    const bool panel_sash = watched == ui_.panel_sash.data();
    const bool output_sash = watched == ui_.output_sash.data();
    if (!panel_sash && !output_sash) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) return false;
            if (panel_sash) {
                panel_sash_ = PanelSashDrag{mouse->globalPosition().toPoint().x(), _effective_width(),
                                            _panel_sash_limit(window_.width())};
            } else {
                const TextLineHeights heights = _text_line_heights(text_font_size_);
                OutputSashMeasures measures;
                measures.output_lines = output_lines_;
                measures.output_line_height = heights.output;
                measures.move_requested = ui_.move_list->minimumHeight();
                measures.move_lines = move_lines_;
                measures.move_floor_lines = tablet_mode_ ? TABLET_MOVE_LIST_MIN_LINES : MOVE_LIST_MIN_LINES;
                measures.move_line_height = heights.move;
                measures.move_height = ui_.move_list->height();
                output_sash_ = _output_sash_press(mouse->globalPosition().toPoint().y(), measures);
            }
            return true;
        case QEvent::MouseMove:
            if (panel_sash && panel_sash_) {
                _set_panel_width(_panel_sash_width(panel_sash_->start_width, panel_sash_->start_x,
                                                   mouse->globalPosition().toPoint().x(), panel_sash_->limit));
            } else if (output_sash && output_sash_) {
                engine_output_px_ = _output_sash_wanted(*output_sash_, mouse->globalPosition().toPoint().y());
                _set_output_lines(_engine_output_lines(engine_output_px_, output_sash_->line_height));
                ui_.engine_output->scroll_to_end();
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (panel_sash && panel_sash_) {
                panel_sash_.reset();
                if (tablet_mode_)
                    save_ui_setting(settings_path_, "tablet_panel_width", tablet_panel_width_);
                else
                    save_ui_setting(settings_path_, "panel_width", panel_width_);
            } else if (output_sash && output_sash_) {
                output_sash_.reset();
                _save_engine_output_px();
            }
            return true;
        default:
            return false;
    }
}

void PanelFitter::_save_engine_output_px() {
    update_engine_config(settings_path_, [this](Json& settings) {
        if (!settings.contains("ui") || !settings["ui"].is_object()) settings["ui"] = Json::object();
        settings["ui"]["engine_output_px"] = engine_output_px_;
        settings["ui"].erase("engine_output_lines");
    });
}

void PanelFitter::fit_window_to_panel() {
    if (fitting_ || !ui_.info_panel) return;
    fitting_ = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QRect screen = _screen_box();
    WindowFitMeasures measures;
    measures.needed_height = _minimum_height(ui_.info_panel);
    measures.window_width = window_.width();
    measures.window_height = window_.height();
    measures.panel_height = ui_.info_panel->height();
    measures.fascia_width = ui_.header_frame ? ui_.header_frame->width() : 0;
    measures.header_width = ui_.header_frame ? ui_.header_frame->minimum_fascia_width() : 0;
    measures.screen_width = screen.width();
    measures.screen_height = screen.height();
    const WindowFit fit = _window_fit_size(measures);
    window_.setMinimumSize(fit.min_width, fit.min_height);
    if (fit.width != window_.width() || fit.height != window_.height()) window_.resize(fit.width, fit.height);
    fitting_ = false;
    window_fitted_ = true;
    _fit_lower_area();
    _check_layout_at_start();
}

void PanelFitter::_check_layout_at_start() {
    if (start_check_done_) return;
    if (!window_.isVisible() || !ui_.display_controls || !ui_.display_controls->isVisible()) {
        if (++start_check_tries_ <= START_CHECK_TRIES)
            QTimer::singleShot(START_CHECK_RETRY_MS, this, [this] { _check_layout_at_start(); });
        return;
    }
    start_check_done_ = true;
    const int preference = tablet_mode_ ? tablet_panel_width_ : panel_width_;
    if (!_is_custom_layout(tablet_mode_, preference, text_font_delta_, engine_output_px_)) return;
    // The toolkit grows the window to what its contents need, so keys that do not fit end up below
    // the screen's edge rather than outside the panel: both count as out of the window.
    const int keys_bottom = ui_.display_controls->mapToGlobal(QPoint(0, ui_.display_controls->height())).y();
    const int panel_bottom = ui_.info_panel->mapToGlobal(QPoint(0, ui_.info_panel->height())).y();
    if (keys_bottom <= std::min(panel_bottom, _screen_box().bottom() + 1)) return;
    _reset_layout_values();
    diagnostic_log(
        "layout reset: the saved panel width, text offset or display height left the display's keys out of the "
        "window");
    QTimer::singleShot(0, this, [this] { fit_window_to_panel(); });
}

void PanelFitter::_reset_layout_values() {
    if (tablet_mode_) {
        tablet_panel_width_ = TABLET_PANEL_WIDTH;
        save_ui_setting(settings_path_, "tablet_panel_width", tablet_panel_width_);
    } else {
        panel_width_ = PANEL_BASE_WIDTH;
        save_ui_setting(settings_path_, "panel_width", panel_width_);
    }
    text_font_delta_ = 0;
    save_ui_setting(settings_path_, "text_font_delta", 0);
    engine_output_px_ = ENGINE_OUTPUT_DEFAULT_PX;
    _save_engine_output_px();
    applied_panel_width_.reset();
    apply_panel_scale();
}

void PanelFitter::reset_layout() {
    _reset_layout_values();
    update_engine_config(settings_path_, [](Json& settings) {
        if (settings.contains("ui") && settings["ui"].is_object()) settings["ui"].erase("window");
    });
    if (!window_.isMaximized()) window_.resize(RESET_WINDOW_WIDTH, _reset_window_height(_screen_box().height()));
    QTimer::singleShot(0, this, [this] { fit_window_to_panel(); });
    QTimer::singleShot(RESET_REFIT_MS, this, [this] { _fit_lower_area(); });
    diagnostic_log("layout reset by OPTIONS");
}

}  // namespace kx
