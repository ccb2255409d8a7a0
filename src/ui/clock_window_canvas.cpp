#include "ui/clock_window_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "core/base/rounding.h"
#include "render/clock_window.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"

namespace kx {

ClockWindowCanvas::ClockWindowCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

bool ClockWindowCanvas::show_face(const ClockFaceContent& content) {
    content_ = content;
    if (width() < MIN_CLOCK_CANVAS_WIDTH) return false;
    const QuellonPalette& colours = kx::palette();
    const ShownKey key{content.white,   content.black, content.info,
                       width(),         height(),      nearest_int(content.scale * 1000),
                       content.palette, colours.BAY};
    if (shown_ == key) return false;
    shown_ = key;

    const clock_window::Face face =
        clock_window::render(content.white, content.black, size(), content.scale, content.palette, colours.BAY);
    picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(to_qcolor(colours.BAY));
    QPainter painter(&picture_);
    painter.drawImage(0, 0, face.image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    const QFont label_font = console_font(CLOCK_LABEL_FONT, std::max(7, nearest_int(9 * content.scale)));
    const QFontMetrics label(label_font);
    painter.setFont(label_font);
    painter.setPen(to_qcolor(colours.AMBER));
    painter.drawText(face.points.title + QPoint(0, label.ascent()), qstring(CLOCK_TITLE));
    painter.setPen(to_qcolor(colours.CYAN));
    const int centre = (label.ascent() - label.descent()) / 2;
    painter.drawText(face.points.white + QPoint(0, centre), "WHITE");
    painter.drawText(face.points.black + QPoint(0, centre), "BLACK");

    const QFont info_font = console_font(CLOCK_INFO_FONT, std::max(7, nearest_int(8 * content.scale)));
    const QFontMetrics info(info_font);
    painter.setFont(info_font);
    painter.setPen(to_qcolor(colours.MUTED));
    const QStringList lines = QString::fromStdString(content.info).split('\n');
    int baseline = face.points.info.y() - info.descent();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line, baseline -= info.lineSpacing())
        painter.drawText(QPoint(face.points.info.x(), baseline), *line);
    painter.end();

    ++draws_;
    update();
    return true;
}

void ClockWindowCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(kx::palette().BAY));
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
}

void ClockWindowCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    show_face(content_);
}

}  // namespace kx
