// brand_logo <file.png>: draws the maker's logo, OLKAVENT CHESS, as a transparent PNG: a knight's head
// over a chequered shield at the left, the name in the console's Microgramma look-alike at the right,
// in the fascia's warm golds so that it reads on every deck colour. Exit status 0 when written.

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "render/console_fonts.h"

namespace {

using namespace kx;

constexpr int SCALE = 4;  // drawn large, reduced smoothly by whoever shows it
constexpr int WIDTH = 190 * SCALE;
constexpr int HEIGHT = 64 * SCALE;
const QColor GOLD_LIGHT("#F0D797");
const QColor GOLD("#D3A447");
const QColor GOLD_DARK("#8A6428");

// The knight's head in a 100 x 100 box, facing left.
QPainterPath _knight() {
    QPainterPath path;
    path.moveTo(22, 96);
    path.lineTo(82, 96);
    path.quadTo(84, 88, 76, 84);
    path.cubicTo(72, 70, 80, 52, 76, 36);
    path.cubicTo(73, 24, 64, 16, 56, 12);
    path.lineTo(54, 2);
    path.lineTo(46, 10);
    path.lineTo(40, 4);
    path.lineTo(37, 14);
    path.cubicTo(28, 18, 20, 28, 14, 42);
    path.cubicTo(10, 50, 4, 56, 6, 62);
    path.cubicTo(8, 68, 16, 70, 22, 66);
    path.cubicTo(28, 62, 34, 58, 42, 56);
    path.cubicTo(36, 66, 26, 74, 26, 84);
    path.quadTo(20, 88, 22, 96);
    path.closeSubpath();
    return path;
}

// A shield of four by four squares, the light ones in gold, rounded at the bottom.
QPainterPath _shield(QRectF box) {
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.top() + box.height() * 0.55);
    path.quadTo(box.right(), box.bottom() - box.height() * 0.12, box.center().x(), box.bottom());
    path.quadTo(box.left(), box.bottom() - box.height() * 0.12, box.left(), box.top() + box.height() * 0.55);
    path.closeSubpath();
    return path;
}

void _emblem(QPainter& painter, QRectF box) {
    const QPainterPath shield = _shield(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(GOLD_DARK.red(), GOLD_DARK.green(), GOLD_DARK.blue(), 150));
    painter.drawPath(shield);
    painter.save();
    painter.setClipPath(shield);
    const double cell = box.width() / 4;
    painter.setBrush(GOLD);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 4; ++column)
            if ((row + column) % 2 == 0)
                painter.drawRect(QRectF(box.left() + column * cell, box.top() + row * cell, cell, cell));
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GOLD_LIGHT, 2.5 * SCALE));
    painter.drawPath(shield);

    // The knight stands over the shield, outlined so it reads on the chequers.
    QPainterPath knight = _knight();
    const double size = box.height() * 0.86;
    QTransform place;
    place.translate(box.center().x() - size * 0.52, box.top() + box.height() * 0.02);
    place.scale(size / 100, size / 100);
    knight = place.map(knight);
    painter.setPen(QPen(QColor("#2A1C10"), 2.2 * SCALE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient body(knight.boundingRect().topLeft(), knight.boundingRect().bottomRight());
    body.setColorAt(0, QColor("#FFF3D0"));
    body.setColorAt(1, GOLD_LIGHT);
    painter.setBrush(body);
    painter.drawPath(knight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#2A1C10"));
    painter.drawEllipse(place.map(QPointF(38, 30)), 3.2 * size / 100, 3.2 * size / 100);
}

// The text from `x` to `right` on `baseline`: the name sized to the width, or a smaller word spread
// across it by its letter spacing.
void _lettering(QPainter& painter, const QString& text, int pixel_size, bool spread, double x, double right,
                double baseline, const QColor& colour) {
    QFont font = console_font("MicrogrammaDMedExt", 10);
    font.setPixelSize(pixel_size);
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (spread) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, std::max(0.0, (right - x - natural) / (text.size() - 1)));
    } else if (natural > right - x) {
        font.setPixelSize(static_cast<int>(pixel_size * (right - x) / natural));
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), text);
}

}  // namespace

int main(int argc, char* argv[]) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: brand_logo <file.png>\n");
        return 2;
    }
    register_console_fonts();

    QImage logo(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    _emblem(painter, QRectF(3 * SCALE, 4 * SCALE, 44 * SCALE, 56 * SCALE));

    const double text_left = 54 * SCALE, text_right = WIDTH - 3 * SCALE;
    _lettering(painter, "OLKAVENT", 19 * SCALE, false, text_left, text_right, 33 * SCALE, GOLD_LIGHT);
    painter.setPen(QPen(GOLD, 1.2 * SCALE));
    painter.drawLine(QPointF(text_left, 40 * SCALE), QPointF(text_right, 40 * SCALE));
    _lettering(painter, "CHESS", 13 * SCALE, true, text_left + 1 * SCALE, text_right, 58 * SCALE, GOLD);
    painter.end();

    const QString file = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!logo.save(file)) {
        std::fprintf(stderr, "brand_logo: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
