#include "render/image_ops.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kx {

namespace {

constexpr double LANCZOS_LOBES = 3.0;
constexpr double BICUBIC_SUPPORT = 2.0;
constexpr double GAUSSIAN_REACH = 4.0;  // kernel half-width in standard deviations

bool _is_grey(const QImage& image) { return image.format() == QImage::Format_Grayscale8; }

// The image as one of the two working kinds.
QImage _working(const QImage& image) {
    if (_is_grey(image) || image.format() == QImage::Format_ARGB32_Premultiplied) return image;
    if (image.format() == QImage::Format_Alpha8) {
        QImage grey = image.copy();
        grey.reinterpretAsFormat(QImage::Format_Grayscale8);
        return grey;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

inline int _div255(int x) { return (x + (x >> 8) + 0x80) >> 8; }

inline uchar _clamp_byte(float v) { return static_cast<uchar>(std::clamp(std::lround(v), 0L, 255L)); }

double _sinc(double x) {
    if (std::abs(x) < 1e-9) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double _kernel(ResizeFilter filter, double x) {
    x = std::abs(x);
    switch (filter) {
        case ResizeFilter::lanczos:
            return x < LANCZOS_LOBES ? _sinc(x) * _sinc(x / LANCZOS_LOBES) : 0.0;
        case ResizeFilter::bicubic: {
            constexpr double a = -0.5;
            if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
            if (x < 2.0) return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
            return 0.0;
        }
        case ResizeFilter::nearest:
            return 1.0;
    }
    return 0.0;
}

double _support(ResizeFilter filter) {
    return filter == ResizeFilter::lanczos ? LANCZOS_LOBES : filter == ResizeFilter::bicubic ? BICUBIC_SUPPORT : 0.5;
}

// Which source pixels feed one target pixel along one axis, and with what weights (summing to 1).
struct Taps {
    int start = 0;
    std::vector<float> weights;
};

std::vector<Taps> _resample_taps(int source, int target, ResizeFilter filter) {
    std::vector<Taps> taps(static_cast<size_t>(target));
    const double scale = static_cast<double>(target) / source;
    if (filter == ResizeFilter::nearest) {
        for (int x = 0; x < target; ++x) {
            // A centre exactly between two source pixels takes the left one.
            const int at = std::min(source - 1, static_cast<int>((x + 0.5 - 1e-9) * source / target));
            taps[static_cast<size_t>(x)] = {at, {1.0f}};
        }
        return taps;
    }
    // Reducing stretches the kernel over the source so every source pixel contributes.
    const double stretch = std::max(1.0 / scale, 1.0);
    const double support = _support(filter) * stretch;
    for (int x = 0; x < target; ++x) {
        const double centre = (x + 0.5) / scale;
        const int start = std::max(0, static_cast<int>(centre - support + 0.5));
        const int stop = std::min(source, static_cast<int>(centre + support + 0.5));
        Taps& t = taps[static_cast<size_t>(x)];
        t.start = start;
        double sum = 0.0;
        std::vector<double> w;
        for (int j = start; j < stop; ++j) {
            const double weight = _kernel(filter, (j + 0.5 - centre) / stretch);
            w.push_back(weight);
            sum += weight;
        }
        if (w.empty() || std::abs(sum) < 1e-12) {
            t.start = std::clamp(static_cast<int>(centre), 0, source - 1);
            t.weights = {1.0f};
            continue;
        }
        for (double weight : w) t.weights.push_back(static_cast<float>(weight / sum));
    }
    return taps;
}

// Pixels as floats, channels interleaved: 1 for grey, 4 (red, green, blue, alpha; premultiplied) for colour.
struct Plane {
    int width = 0, height = 0, channels = 1;
    std::vector<float> values;
    float* row(int y) { return values.data() + static_cast<size_t>(y) * width * channels; }
    const float* row(int y) const { return values.data() + static_cast<size_t>(y) * width * channels; }
};

Plane _to_plane(const QImage& image) {
    Plane plane{image.width(), image.height(), _is_grey(image) ? 1 : 4, {}};
    plane.values.resize(static_cast<size_t>(plane.width) * plane.height * plane.channels);
    for (int y = 0; y < plane.height; ++y) {
        float* target = plane.row(y);
        if (plane.channels == 1) {
            const uchar* source = image.constScanLine(y);
            for (int x = 0; x < plane.width; ++x) target[x] = source[x];
            continue;
        }
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < plane.width; ++x) {
            float* p = target + x * 4;
            p[0] = qRed(source[x]);
            p[1] = qGreen(source[x]);
            p[2] = qBlue(source[x]);
            p[3] = qAlpha(source[x]);
        }
    }
    return plane;
}

QImage _from_plane(const Plane& plane) {
    QImage image(plane.width, plane.height,
                 plane.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < plane.height; ++y) {
        const float* source = plane.row(y);
        if (plane.channels == 1) {
            uchar* target = image.scanLine(y);
            for (int x = 0; x < plane.width; ++x) target[x] = _clamp_byte(source[x]);
            continue;
        }
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < plane.width; ++x) {
            const float* p = source + x * 4;
            // Ringing may push a colour past its alpha; premultiplied colour must not exceed it.
            const uchar a = _clamp_byte(p[3]);
            target[x] = qRgba(std::min(_clamp_byte(p[0]), a), std::min(_clamp_byte(p[1]), a),
                              std::min(_clamp_byte(p[2]), a), a);
        }
    }
    return image;
}

Plane _resample_rows(const Plane& source, const std::vector<Taps>& taps) {
    const int width = static_cast<int>(taps.size());
    Plane target{width, source.height, source.channels, {}};
    target.values.assign(static_cast<size_t>(width) * source.height * source.channels, 0.0f);
    const int n = source.channels;
    for (int y = 0; y < source.height; ++y) {
        const float* in = source.row(y);
        float* out = target.row(y);
        for (int x = 0; x < width; ++x) {
            const Taps& t = taps[static_cast<size_t>(x)];
            float* o = out + x * n;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float w = t.weights[k];
                const float* p = in + (t.start + static_cast<int>(k)) * n;
                for (int c = 0; c < n; ++c) o[c] += w * p[c];
            }
        }
    }
    return target;
}

Plane _resample_columns(const Plane& source, const std::vector<Taps>& taps) {
    const int height = static_cast<int>(taps.size());
    Plane target{source.width, height, source.channels, {}};
    target.values.assign(static_cast<size_t>(source.width) * height * source.channels, 0.0f);
    const int row_values = source.width * source.channels;
    for (int y = 0; y < height; ++y) {
        const Taps& t = taps[static_cast<size_t>(y)];
        float* out = target.row(y);
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            const float* in = source.row(t.start + static_cast<int>(k));
            for (int i = 0; i < row_values; ++i) out[i] += w * in[i];
        }
    }
    return target;
}

// Symmetric taps with edge repetition, for blurs.
std::vector<Taps> _convolution_taps(int length, const std::vector<float>& kernel) {
    const int half = static_cast<int>(kernel.size() / 2);
    std::vector<Taps> taps(static_cast<size_t>(length));
    for (int x = 0; x < length; ++x) {
        const int start = std::max(0, x - half);
        const int stop = std::min(length - 1, x + half);
        Taps& t = taps[static_cast<size_t>(x)];
        t.start = start;
        t.weights.assign(static_cast<size_t>(stop - start + 1), 0.0f);
        for (int k = -half; k <= half; ++k) {
            const int at = std::clamp(x + k, 0, length - 1);
            t.weights[static_cast<size_t>(at - start)] += kernel[static_cast<size_t>(k + half)];
        }
    }
    return taps;
}

template <typename Pick>
QImage _rank_filter(const QImage& input, int size, Pick pick) {
    QImage image = _working(input);
    if (size < 1) size = 1;
    if (size % 2 == 0) ++size;
    const int half = size / 2;
    if (half == 0 || image.isNull()) return image;
    const int n = _is_grey(image) ? 1 : 4;
    const int width = image.width(), height = image.height();
    QImage across(image.size(), image.format());
    for (int y = 0; y < height; ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* out = across.scanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < n; ++c) {
                uchar v = in[x * n + c];
                for (int k = std::max(0, x - half); k <= std::min(width - 1, x + half); ++k) v = pick(v, in[k * n + c]);
                out[x * n + c] = v;
            }
    }
    QImage result(image.size(), image.format());
    for (int y = 0; y < height; ++y) {
        uchar* out = result.scanLine(y);
        std::copy_n(across.constScanLine(y), width * n, out);
        for (int k = std::max(0, y - half); k <= std::min(height - 1, y + half); ++k) {
            const uchar* in = across.constScanLine(k);
            for (int i = 0; i < width * n; ++i) out[i] = pick(out[i], in[i]);
        }
    }
    return result;
}

// Runs `paint` with an antialiasing painter on the target (grey images are painted as such).
template <typename Paint>
void _paint(QImage& target, Paint paint) {
    if (target.isNull()) return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paint(painter);
}

// The part of `image` placed at `at` that overlaps `target`: the rectangle in target coordinates.
QRect _overlap(const QImage& target, const QImage& image, QPoint at) {
    return QRect(at, image.size()).intersected(target.rect());
}

}  // namespace

QImage colour_image(QSize size, const QColor& fill) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage grey_image(QSize size, int level) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    image.fill(QColor(level, level, level));
    return image;
}

QImage resized(const QImage& input, QSize size, ResizeFilter filter) {
    size = size.expandedTo(QSize(1, 1));
    const QImage image = _working(input);
    if (image.isNull()) return image;
    if (image.size() == size) return image;
    Plane plane = _to_plane(image);
    // The axis that grows more (or shrinks less) goes first, as in ImageMagick, so results agree.
    const bool rows_first =
        static_cast<double>(size.width()) / image.width() > static_cast<double>(size.height()) / image.height();
    // The first pass is held to the range of a pixel, as if stored, so ringing does not add up.
    const auto clamp = [](Plane& p) {
        for (float& v : p.values) v = std::clamp(v, 0.0f, 255.0f);
    };
    if (rows_first) {
        plane = _resample_rows(plane, _resample_taps(image.width(), size.width(), filter));
        clamp(plane);
        plane = _resample_columns(plane, _resample_taps(image.height(), size.height(), filter));
    } else {
        plane = _resample_columns(plane, _resample_taps(image.height(), size.height(), filter));
        clamp(plane);
        plane = _resample_rows(plane, _resample_taps(image.width(), size.width(), filter));
    }
    return _from_plane(plane);
}

std::vector<AxisTaps> resample_taps(int source, int target, ResizeFilter filter) {
    std::vector<AxisTaps> taps;
    for (Taps& t : _resample_taps(std::max(1, source), std::max(1, target), filter))
        taps.push_back({t.start, std::move(t.weights)});
    return taps;
}

QImage reduced(const QImage& image, int scale) {
    if (scale <= 1) return _working(image);
    const QSize size(std::max(1, static_cast<int>(std::lround(static_cast<double>(image.width()) / scale))),
                     std::max(1, static_cast<int>(std::lround(static_cast<double>(image.height()) / scale))));
    return resized(image, size, ResizeFilter::lanczos);
}

QImage gaussian_blur(const QImage& input, double radius) {
    const QImage image = _working(input);
    if (radius < 0.05 || image.isNull()) return image;
    const int half = std::max(1, static_cast<int>(std::ceil(GAUSSIAN_REACH * radius)));
    std::vector<float> kernel(static_cast<size_t>(2 * half + 1));
    double sum = 0.0;
    for (int k = -half; k <= half; ++k) {
        const double w = std::exp(-(k * k) / (2.0 * radius * radius));
        kernel[static_cast<size_t>(k + half)] = static_cast<float>(w);
        sum += w;
    }
    for (float& w : kernel) w = static_cast<float>(w / sum);
    Plane plane = _to_plane(image);
    plane = _resample_rows(plane, _convolution_taps(image.width(), kernel));
    plane = _resample_columns(plane, _convolution_taps(image.height(), kernel));
    return _from_plane(plane);
}

QImage min_filter(const QImage& image, int size) {
    return _rank_filter(image, size, [](uchar a, uchar b) { return std::min(a, b); });
}

QImage max_filter(const QImage& image, int size) {
    return _rank_filter(image, size, [](uchar a, uchar b) { return std::max(a, b); });
}

void multiply(QImage& grey, const QImage& other) {
    const QImage mask = _working(other);
    const int width = std::min(grey.width(), mask.width());
    for (int y = 0; y < std::min(grey.height(), mask.height()); ++y) {
        uchar* g = grey.scanLine(y);
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) g[x] = static_cast<uchar>(_div255(g[x] * m[x]));
    }
}

void scale_levels(QImage& grey, double factor) {
    uchar table[256];
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uchar>(std::clamp(static_cast<int>(v * factor), 0, 255));
    for (int y = 0; y < grey.height(); ++y) {
        uchar* g = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) g[x] = table[g[x]];
    }
}

void composite_colour(QImage& target, const QColor& colour, const QImage& input_mask, QPoint at) {
    const QImage mask = _working(input_mask);
    const QRect area = _overlap(target, mask, at);
    const int ca = colour.alpha();
    if (_is_grey(target)) {
        const int level = colour.red();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uchar* t = target.scanLine(y);
            const uchar* m = mask.constScanLine(y - at.y());
            for (int x = area.left(); x <= area.right(); ++x) {
                const int a = _div255(m[x - at.x()] * ca);
                t[x] = static_cast<uchar>(_div255(level * a + t[x] * (255 - a)));
            }
        }
        return;
    }
    // Opaque RGB32 pixels are valid premultiplied ones and stay opaque: no conversion needed.
    if (target.format() != QImage::Format_ARGB32_Premultiplied && target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* t = reinterpret_cast<QRgb*>(target.scanLine(y));
        const uchar* m = mask.constScanLine(y - at.y());
        for (int x = area.left(); x <= area.right(); ++x) {
            const int a = _div255(m[x - at.x()] * ca);
            if (a == 0) continue;
            const QRgb d = t[x];
            const int keep = 255 - a;
            t[x] = qRgba(_div255(r * a + qRed(d) * keep), _div255(g * a + qGreen(d) * keep),
                         _div255(b * a + qBlue(d) * keep), _div255(255 * a + qAlpha(d) * keep));
        }
    }
}

void composite_over(QImage& target, const QImage& image, QPoint at) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, image);
}

void paste_through(QImage& target, const QImage& input_image, const QImage& input_mask, QPoint at) {
    const QImage mask = _working(input_mask);
    if (!_is_grey(target) && target.format() != QImage::Format_ARGB32_Premultiplied &&
        target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage::Format kind =
        target.format() == QImage::Format_RGB32 ? QImage::Format_ARGB32_Premultiplied : target.format();
    const QImage image = input_image.format() == kind ? input_image : input_image.convertToFormat(kind);
    const QRect area = _overlap(target, image, at).intersected(QRect(at, mask.size()));
    const int n = _is_grey(target) ? 1 : 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* t = target.scanLine(y);
        const uchar* s = image.constScanLine(y - at.y());
        const uchar* m = mask.constScanLine(y - at.y());
        for (int x = area.left(); x <= area.right(); ++x) {
            const int a = m[x - at.x()];
            if (a == 0) continue;
            const int keep = 255 - a;
            uchar* tp = t + x * n;
            const uchar* sp = s + (x - at.x()) * n;
            for (int c = 0; c < n; ++c) tp[c] = static_cast<uchar>(_div255(sp[c] * a + tp[c] * keep));
        }
    }
}

void multiply_alpha(QImage& colour, const QImage& input_mask) {
    const QImage mask = _working(input_mask);
    if (colour.format() != QImage::Format_ARGB32_Premultiplied)
        colour = colour.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = std::min(colour.width(), mask.width());
    for (int y = 0; y < std::min(colour.height(), mask.height()); ++y) {
        uchar* t = colour.scanLine(y);
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) t[x * 4 + c] = static_cast<uchar>(_div255(t[x * 4 + c] * m[x]));
    }
}

QImage linear_gradient(QSize size, QLineF line, const QColor& from, const QColor& to) {
    QImage image = colour_image(size);
    const double dx = line.dx(), dy = line.dy();
    const double length2 = dx * dx + dy * dy;
    const QRgb a = from.rgba(), b = to.rgba();
    const auto premultiplied = [](QRgb c, int channel) { return channel * qAlpha(c) / 255.0; };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            double t = length2 > 0 ? ((x + 0.5 - line.x1()) * dx + (y + 0.5 - line.y1()) * dy) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const auto lerp = [t](double p, double q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
            row[x] = qRgba(lerp(premultiplied(a, qRed(a)), premultiplied(b, qRed(b))),
                           lerp(premultiplied(a, qGreen(a)), premultiplied(b, qGreen(b))),
                           lerp(premultiplied(a, qBlue(a)), premultiplied(b, qBlue(b))), lerp(qAlpha(a), qAlpha(b)));
        }
    }
    return image;
}

QImage vertical_gradient(QSize size, const QColor& top, const QColor& bottom) {
    const double h = std::max(1, size.height());
    return linear_gradient(size, QLineF(0, 0.5, 0, std::max(0.5, h - 0.5)), top, bottom);
}

QImage grey_linear_gradient(QSize size, QLineF line, int from, int to) {
    QImage image = grey_image(size);
    const double dx = line.dx(), dy = line.dy();
    const double length2 = dx * dx + dy * dy;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            double t = length2 > 0 ? ((x + 0.5 - line.x1()) * dx + (y + 0.5 - line.y1()) * dy) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            row[x] = static_cast<uchar>(std::lround(from + (to - from) * t));
        }
    }
    return image;
}

void fill_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QColor& colour) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2.0);
        painter.drawRoundedRect(box, r, r);
    });
}

void fill_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QImage& paint) {
    _paint(target, [&](QPainter& painter) {
        QPainterPath path;
        const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2.0);
        path.addRoundedRect(box, r, r);
        painter.setClipPath(path);
        painter.drawImage(QPoint(0, 0), paint);
    });
}

void outline_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QColor& colour, double width) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2.0);
        painter.drawRoundedRect(box, r, r);
    });
}

void fill_ellipse(QImage& target, const QRectF& box, const QColor& colour) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
    });
}

void outline_ellipse(QImage& target, const QRectF& box, const QColor& colour, double width) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
    });
}

void fill_polygon(QImage& target, const QPolygonF& polygon, const QColor& colour) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(polygon);
    });
}

void draw_line(QImage& target, QLineF line, const QColor& colour, double width) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
    });
}

}  // namespace kx
