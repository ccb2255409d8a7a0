// app_icons <logo.png> <folder>: draws the program's icons from the maker's logo: its emblem (the
// knight over the chequered shield, the logo's left part) centred on a rounded walnut tile, reduced
// with a Lanczos filter to 16, 32, 48, 64, 128 and 256 pixels as kelmorathix_<size>.png, and the same
// six images in one Windows icon, kelmorathix.ico (PNG entries, as Windows Vista and later read them).
// Exit status 0 when everything was written.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/image_ops.h"

namespace {

constexpr int SIZES[] = {16, 32, 48, 64, 128, 256};
constexpr int MASTER = 1024;  // drawn large, reduced by the filter
// The emblem stands in the logo's left 50 of its 190 x 64 design units.
constexpr double EMBLEM_SHARE = 50.0 / 190.0;
constexpr double TILE_RADIUS = 0.18;  // of the side
const QColor WALNUT("#4A2E1D");
const QColor WALNUT_LIGHT("#6B4329");

QImage _master(const QImage& logo) {
    const QImage emblem = logo.copy(0, 0, static_cast<int>(logo.width() * EMBLEM_SHARE), logo.height());
    QImage tile(MASTER, MASTER, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient wood(0, 0, 0, MASTER);
    wood.setColorAt(0, WALNUT_LIGHT);
    wood.setColorAt(1, WALNUT);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wood);
    painter.drawRoundedRect(QRectF(0, 0, MASTER, MASTER), MASTER * TILE_RADIUS, MASTER * TILE_RADIUS);
    const double height = MASTER * 0.86;
    const double width = height * emblem.width() / emblem.height();
    painter.drawImage(QRectF((MASTER - width) / 2, (MASTER - height) / 2, width, height), emblem);
    return tile;
}

void _put_le(QByteArray& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray _ico(const std::vector<QByteArray>& pngs) {
    QByteArray out;
    _put_le(out, 0, 2);  // reserved
    _put_le(out, 1, 2);  // an icon
    _put_le(out, static_cast<unsigned>(pngs.size()), 2);
    unsigned offset = 6 + 16 * static_cast<unsigned>(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const int size = SIZES[i];
        out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        _put_le(out, 0, 2);   // no palette, reserved
        _put_le(out, 1, 2);   // planes
        _put_le(out, 32, 2);  // bits per pixel
        _put_le(out, static_cast<unsigned>(pngs[i].size()), 4);
        _put_le(out, offset, 4);
        offset += static_cast<unsigned>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) out.append(png);
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_icons <logo.png> <folder>\n");
        return 2;
    }
    const QImage logo = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (logo.isNull()) {
        std::fprintf(stderr, "app_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "app_icons: cannot make %s\n", argv[2]);
        return 1;
    }
    const QImage master = _master(logo);
    std::vector<QByteArray> pngs;
    for (int size : SIZES) {
        const QImage icon = kx::resized(master, QSize(size, size)).convertToFormat(QImage::Format_ARGB32);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        const QString name = folder.filePath(QString("kelmorathix_%1.png").arg(size));
        if (!icon.save(&buffer, "PNG") || !icon.save(name, "PNG")) {
            std::fprintf(stderr, "app_icons: cannot write %s\n", qPrintable(name));
            return 1;
        }
        pngs.push_back(png);
    }
    QFile ico(folder.filePath("kelmorathix.ico"));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(_ico(pngs)) < 0) {
        std::fprintf(stderr, "app_icons: cannot write the icon file\n");
        return 1;
    }
    return 0;
}
