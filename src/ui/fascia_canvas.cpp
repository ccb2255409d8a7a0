/*
 * Paints one of two nameplates from an image kept in picture_. A new wrapped status, a new panel
 * width or a resize draws that image again, and paintEvent only copies it, so exposing the widget
 * costs no fascia drawing.
 */
#include "ui/fascia_canvas.h"

#include <QPainter>

#include "core/console/status_text.h"
#include "render/fascia_strip.h"
#include "render/palette.h"

namespace kx {

FasciaCanvas::FasciaCanvas(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    // Promises Qt that paintEvent covers every pixel, so Qt clears nothing first. The fill in
    // paintEvent must stay for this, as the image may be smaller than the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(kind_ == Kind::strip ? fascia_metrics().strip_height : panel_fascia_height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FasciaCanvas::set_status(const std::string& status) {
    const std::string shown = wrap_status(status, status_text_width, fascia_metrics().status_room);
    // Compared after wrapping; a null picture still forces the first drawing.
    if (shown == shown_status_ && !picture_.isNull()) return;
    shown_status_ = shown;
    _redraw();
}

void FasciaCanvas::set_effective_panel_width(int width) {
    if (width == effective_panel_width_) return;
    effective_panel_width_ = width;
    if (kind_ == Kind::panel) _redraw();
}

int FasciaCanvas::minimum_fascia_width() const { return kind_ == Kind::strip ? fascia_metrics().minimum_width : 0; }

void FasciaCanvas::_redraw() {
    picture_ = kind_ == Kind::strip ? draw_header(width(), shown_status_, kx::palette())
                                    : draw_panel_fascia(width(), effective_panel_width_, kx::palette());
    update();
}

void FasciaCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _redraw();
}

void FasciaCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(kx::palette().PANEL));
    painter.drawImage(0, 0, picture_);
}

}  // namespace kx
