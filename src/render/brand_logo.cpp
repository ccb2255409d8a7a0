#include "render/brand_logo.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "core/base/app_paths.h"
#include "render/image_ops.h"

namespace kx {

namespace {

// The grey level of a colour, weighted as the eye sees it and rounded.
int _grey(QRgb pixel) { return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114 + 500) / 1000; }

}  // namespace

std::filesystem::path brand_logo_path() { return assets_directory() / "branding" / std::string(BRAND_LOGO_FILE); }

BrandLogo::BrandLogo(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    QImage image = reader.read();
    if (image.isNull()) {
        error_ = file.string() + ": " + reader.errorString().toStdString();
        return;
    }
    source_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool BrandLogo::size_brand_logo(int height) {
    if (!available()) return false;
    height = std::max(LOGO_MIN_HEIGHT, height);
    if (height == height_) return false;
    const double width = static_cast<double>(source_.width()) * height / source_.height();
    scaled_ = resized(source_, QSize(std::max(1, static_cast<int>(std::nearbyint(width))), height));
    height_ = height;
    ghost_.reset();
    return true;
}

QImage BrandLogo::ghost_logo_photo(QSize hole) {
    if (scaled_.isNull()) return {};
    if (ghost_ && ghost_->first == hole) return ghost_->second;

    QImage mask = grey_image(scaled_.size(), 255);
    const QSizeF cut(hole.width() + 2.0 * LOGO_HOLE_MARGIN, hole.height() + 2.0 * LOGO_HOLE_MARGIN);
    const QPointF corner((scaled_.width() - cut.width()) / 2, (scaled_.height() - cut.height()) / 2);
    fill_rounded_rectangle(mask, QRectF(corner, cut), LOGO_HOLE_RADIUS, grey_level(0));
    mask = gaussian_blur(mask, LOGO_HOLE_BLUR);

    const QImage straight = scaled_.convertToFormat(QImage::Format_ARGB32);
    QImage ghost(scaled_.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ghost.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        const uchar* hole_row = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(ghost.scanLine(y));
        for (int x = 0; x < ghost.width(); ++x) {
            const int grey = std::min(255, static_cast<int>(LOGO_GHOST_LIFT + LOGO_GHOST_GAIN * _grey(in[x])));
            const int alpha = static_cast<int>(qAlpha(in[x]) * LOGO_GHOST_ALPHA) * hole_row[x] / 255;
            out[x] = qPremultiply(qRgba(grey, grey, grey, alpha));
        }
    }
    ghost_.emplace(hole, ghost);
    return ghost;
}

}  // namespace kx
