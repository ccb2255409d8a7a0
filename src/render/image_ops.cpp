/*
 * Resizes, blurs, masks, blends and paints images held in one of two working kinds: one grey byte
 * per pixel, or premultiplied ARGB32. Resizing and blurring share one mechanism: each axis is
 * described by taps, a run of source pixels with weights per target pixel, which a row pass and a
 * column pass then apply in floats. Wide blurs shrink the image first, blur the copy and enlarge
 * it again through the resizer. Blending works on bytes with integer arithmetic, while shapes are
 * drawn by QPainter. Functions that take a target by reference change it in place, and some
 * replace it with a converted image.
 */
#include "render/image_ops.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

namespace kx {

namespace {

// Serves both as the kernel's reach in source pixels and as the width of its window, so the kernel
// falls to zero exactly where it is cut off.
constexpr double LANCZOS_LOBES = 3.0;
constexpr double BICUBIC_SUPPORT = 2.0;
constexpr double GAUSSIAN_REACH = 4.0;  // kernel half-width in standard deviations
// A blur this many times wider than this runs on a copy reduced that many times, where its radius is
// this wide.
constexpr double REDUCED_BLUR_RADIUS = 8.0;
// The bicubic enlargement reads up to 2 reduced pixels away, so 3 blocks on each side keep it
// within the padded copy.
constexpr int REDUCED_BLUR_EDGE_BLOCKS = 3;

bool _is_grey(const QImage& image) { return image.format() == QImage::Format_Grayscale8; }

// The image as one of the two working kinds.
QImage _working(const QImage& image) {
    // Images already in a working kind come back sharing their pixels, so this costs nothing for
    // them.
    if (_is_grey(image) || image.format() == QImage::Format_ARGB32_Premultiplied) return image;
    if (image.format() == QImage::Format_Alpha8) {
        // Keeps the alpha bytes as they are and only renames them as grey levels, so an alpha
        // image can serve as a mask.
        QImage grey = image.copy();
        grey.reinterpretAsFormat(QImage::Format_Grayscale8);
        return grey;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Divides by 255, rounding, without a division. Meant for 0 to 65025, the largest product of two
// bytes: 65025 gives (65025 + 254 + 128) >> 8 = 255, so full times full stays full.
inline int _div255(int x) { return (x + (x >> 8) + 0x80) >> 8; }

// Rounds before limiting, since filters overshoot: -3.2 becomes 0 and 260.4 becomes 255.
inline uchar _clamp_byte(float v) { return static_cast<uchar>(std::clamp(std::lround(v), 0L, 255L)); }

double _sinc(double x) {
    // At zero the quotient would be 0/0; its limit is 1.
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
            // Both pieces reach 0 at x = 1, so the curve has no jump. Halfway between pixels the
            // weights are 0.5625 at distance 0.5 and -0.0625 at 1.5, and two of each add up to 1.
            // The negative ones sharpen but also cause ringing.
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

// The kernel's half-width in source pixels, before any stretching for a reduction.
double _support(ResizeFilter filter) {
    return filter == ResizeFilter::lanczos ? LANCZOS_LOBES : filter == ResizeFilter::bicubic ? BICUBIC_SUPPORT : 0.5;
}

// Which source pixels feed one target pixel along one axis, and with what weights (summing to 1).
struct Taps {
    // The first source pixel; weights[k] belongs to pixel start + k, and the run lies inside the
    // source.
    int start = 0;
    std::vector<float> weights;
};

// Builds the taps for one axis. Both lengths must be at least 1, since each is divided by,
// directly or through scale. Every target pixel gets at least one tap.
std::vector<Taps> _resample_taps(int source, int target, ResizeFilter filter) {
    std::vector<Taps> taps(static_cast<size_t>(target));
    const double scale = static_cast<double>(target) / source;
    // From 4 pixels to 2 the target centres fall at 1.0 and 3.0, both on a border between pixels,
    // and pixels 0 and 2 are taken.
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
    // Halving with bicubic gives scale 0.5, stretch 2 and a support of 4 source pixels. Enlarging
    // keeps stretch at 1.
    const double support = _support(filter) * stretch;
    for (int x = 0; x < target; ++x) {
        // Maps the target pixel's centre to source coordinates, where pixel j has its centre at j
        // + 0.5. From 4 to 2, target 0 has its centre at 1.0.
        const double centre = (x + 0.5) / scale;
        // Adding 0.5 before the cut picks the pixels whose centres lie within the support; the
        // limits drop those beyond the image. With centre 1.0 and support 4 in a source of 4, the
        // run is 0 to 3.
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
        // With no usable weights, dividing by the sum would fail or blow up, so the pixel under
        // the centre is taken alone.
        if (w.empty() || std::abs(sum) < 1e-12) {
            t.start = std::clamp(static_cast<int>(centre), 0, source - 1);
            t.weights = {1.0f};
            continue;
        }
        // Dividing by the sum keeps a flat area at its level, also near an edge where part of the
        // kernel was cut off.
        for (double weight : w) t.weights.push_back(static_cast<float>(weight / sum));
    }
    return taps;
}

// Pixels as floats, channels interleaved as the image stores them: 1 for grey, 4 (premultiplied colour,
// in memory order) for colour. The filters treat every channel alike, so the order does not matter to them.
struct Plane {
    // Whoever makes a Plane must size values to width * height * channels; row() does not check.
    // The cast to size_t in row() comes first so large offsets do not overflow int.
    int width = 0, height = 0, channels = 1;
    std::vector<float> values;
    float* row(int y) { return values.data() + static_cast<size_t>(y) * width * channels; }
    const float* row(int y) const { return values.data() + static_cast<size_t>(y) * width * channels; }
};

// Where a pixel of a colour image keeps its alpha.
constexpr int ALPHA_BYTE = std::endian::native == std::endian::little ? 3 : 0;

int _channels(const QImage& image) { return _is_grey(image) ? 1 : 4; }

// Expects a working kind, as the channel count is taken from the format alone.
Plane _to_plane(const QImage& image) {
    Plane plane{image.width(), image.height(), _channels(image), {}};
    plane.values.resize(static_cast<size_t>(plane.width) * plane.height * plane.channels);
    const int values = plane.width * plane.channels;
    // Goes row by row because QImage pads its lines to 4 bytes: a grey image 5 wide uses 8 bytes a
    // line, while a Plane has no gaps.
    for (int y = 0; y < plane.height; ++y) std::copy_n(image.constScanLine(y), values, plane.row(y));
    return plane;
}

// `image` with its edge pixels repeated on each side, as many times as asked.
QImage _edge_padded(const QImage& image, int left, int top, int right, int bottom) {
    const int channels = _channels(image), width = image.width();
    QImage padded(width + left + right, image.height() + top + bottom, image.format());
    for (int y = 0; y < padded.height(); ++y) {
        // Clamping the row number repeats the first row above the image and the last one below it.
        const uchar* in = image.constScanLine(std::clamp(y - top, 0, image.height() - 1));
        uchar* out = padded.scanLine(y);
        // With left = 2 a row a b c begins a a a b c; the loop after the middle copy repeats c in
        // the same way.
        for (int x = 0; x < left; ++x) std::copy_n(in, channels, out + x * channels);
        std::copy_n(in, width * channels, out + left * channels);
        for (int x = left + width; x < padded.width(); ++x)
            std::copy_n(in + (width - 1) * channels, channels, out + x * channels);
    }
    return padded;
}

// Each factor x factor block of `image` (whose sides the factor divides) as one pixel, its average:
// a reduction without the ringing a sharper filter adds at edges.
QImage _block_averaged(const QImage& image, int factor) {
    const int channels = _channels(image);
    // Sums are gathered for a whole target row at once, so the source is read line by line in
    // memory order.
    const int width = image.width() / factor, values = width * channels, area = factor * factor;
    QImage result(width, image.height() / factor, image.format());
    std::vector<int> sums(static_cast<size_t>(values));
    for (int y = 0; y < result.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = 0; k < factor; ++k) {
            const uchar* in = image.constScanLine(y * factor + k);
            for (int x = 0; x < width; ++x)
                for (int j = 0; j < factor; ++j)
                    for (int c = 0; c < channels; ++c)
                        sums[static_cast<size_t>(x * channels + c)] += in[(x * factor + j) * channels + c];
        }
        uchar* out = result.scanLine(y);
        // Adding half the area rounds to nearest: a 2 x 2 block summing to 43 gives (43 + 2) / 4 =
        // 11. Averaging premultiplied channels alike keeps colour at or below alpha.
        for (int i = 0; i < values; ++i) out[i] = static_cast<uchar>((sums[static_cast<size_t>(i)] + area / 2) / area);
    }
    return result;
}

// One row of floats back to pixels.
void _store_row(const float* source, uchar* target, int width, int channels) {
    // A grey value has no alpha to be limited by, so clamping to a byte is enough.
    if (channels == 1) {
        for (int x = 0; x < width; ++x) target[x] = _clamp_byte(source[x]);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const float* p = source + x * 4;
        uchar* q = target + x * 4;
        // Ringing may push a colour past its alpha; premultiplied colour must not exceed it.
        const uchar a = _clamp_byte(p[ALPHA_BYTE]);
        // With alpha 120, a colour that rang up to 130 is stored as 120.
        for (int c = 0; c < 4; ++c) q[c] = c == ALPHA_BYTE ? a : std::min(_clamp_byte(p[c]), a);
    }
}

// The channel count alone decides the format, so a Plane must hold 1 or 4 channels.
QImage _from_plane(const Plane& plane) {
    QImage image(plane.width, plane.height,
                 plane.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < plane.height; ++y) _store_row(plane.row(y), image.scanLine(y), plane.width, plane.channels);
    return image;
}

// One row resampled along its length: `in` holds the source pixels, `out` gets one per tap. The
// channel count is a constant, so that a colour pixel's four sums go together.
template <int CHANNELS>
void _resample_row(const float* in, float* out, const std::vector<Taps>& taps) {
    // The loops below add to the output, so it has to start at zero.
    std::fill_n(out, taps.size() * CHANNELS, 0.0f);
    for (size_t x = 0; x < taps.size(); ++x) {
        const Taps& t = taps[x];
        float* o = out + x * CHANNELS;
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            const float* p = in + (t.start + static_cast<int>(k)) * CHANNELS;
            for (int c = 0; c < CHANNELS; ++c) o[c] += w * p[c];
        }
    }
}

// Picks the compiled version for the channel count; anything other than 1 is treated as 4.
void _resample_row(const float* in, float* out, const std::vector<Taps>& taps, int channels) {
    if (channels == 1)
        _resample_row<1>(in, out, taps);
    else
        _resample_row<4>(in, out, taps);
}

// One target row of a resampling along y: the source rows the taps name, weighted and summed.
// `source_row(i)` gives row i's values, the bytes of an image or the floats of a plane.
template <typename SourceRow>
void _resample_column_row(const Taps& taps, SourceRow source_row, float* out, int values) {
    std::fill_n(out, values, 0.0f);
    // Adds whole source rows one after another instead of walking down each column, which reads
    // memory in sequence.
    for (size_t k = 0; k < taps.weights.size(); ++k) {
        const float w = taps.weights[k];
        const auto* in = source_row(taps.start + static_cast<int>(k));
        for (int i = 0; i < values; ++i) out[i] += w * in[i];
    }
}

// The width becomes the number of taps and the height stays. The taps must have been built for
// this plane's width.
Plane _resample_rows(const Plane& source, const std::vector<Taps>& taps) {
    Plane target{static_cast<int>(taps.size()), source.height, source.channels, {}};
    target.values.resize(static_cast<size_t>(target.width) * target.height * target.channels);
    for (int y = 0; y < source.height; ++y) _resample_row(source.row(y), target.row(y), taps, source.channels);
    return target;
}

// The counterpart along y: the height becomes the number of taps, which must match the source's
// height.
Plane _resample_columns(const Plane& source, const std::vector<Taps>& taps) {
    Plane target{source.width, static_cast<int>(taps.size()), source.channels, {}};
    target.values.resize(static_cast<size_t>(target.width) * target.height * target.channels);
    for (int y = 0; y < target.height; ++y)
        _resample_column_row(
            taps[static_cast<size_t>(y)], [&](int row) { return source.row(row); }, target.row(y),
            source.width * source.channels);
    return target;
}

// Symmetric taps with edge repetition, for blurs.
std::vector<Taps> _convolution_taps(int length, const std::vector<float>& kernel) {
    // The kernel has an odd length, with its middle at index half.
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
            // Positions beyond the edge fold onto the edge pixel and their weights pile up there.
            // With half = 2 at x = 0, offsets -2, -1 and 0 all land on pixel 0, so the weights
            // keep their full sum and edges do not darken.
            t.weights[static_cast<size_t>(at - start)] += kernel[static_cast<size_t>(k + half)];
        }
    }
    return taps;
}

// Takes the minimum or maximum over a square by running along rows and then along columns of that
// result. This works because pick can be applied in any order and repeats do no harm; a median
// could not be split this way. Each channel is handled alone, which for minimum and maximum still
// leaves colour at or below alpha.
template <typename Pick>
QImage _rank_filter(const QImage& input, int size, Pick pick) {
    QImage image = _working(input);
    if (size < 1) size = 1;
    // An even size has no middle pixel, so 4 becomes 5, reaching 2 pixels each way.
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
                // The window is cut at the image's edge instead of repeating pixels, which would
                // not change a minimum or maximum.
                for (int k = std::max(0, x - half); k <= std::min(width - 1, x + half); ++k) v = pick(v, in[k * n + c]);
                out[x * n + c] = v;
            }
    }
    QImage result(image.size(), image.format());
    for (int y = 0; y < height; ++y) {
        uchar* out = result.scanLine(y);
        // The row itself is the starting value; meeting it again in the loop changes nothing.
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
    // A painter cannot begin on a null image.
    if (target.isNull()) return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paint(painter);
}

// The part of `image` placed at `at` that overlaps `target`: the rectangle in target coordinates.
QRect _overlap(const QImage& target, const QImage& image, QPoint at) {
    // When nothing overlaps, the result has bottom below top, so loops from top to bottom do not
    // run.
    return QRect(at, image.size()).intersected(target.rect());
}

}  // namespace

QImage colour_image(QSize size, const QColor& fill) {
    // At least 1 x 1, so an empty size still gives an image that can be painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage grey_image(QSize size, int level) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    // The level must lie within 0 to 255, the range QColor accepts.
    image.fill(QColor(level, level, level));
    return image;
}

// Resizes in two passes, with each axis keeping its own taps. The result is a working kind
// whatever the input's format, and a null input comes back null.
QImage resized(const QImage& input, QSize size, ResizeFilter filter) {
    size = size.expandedTo(QSize(1, 1));
    const QImage image = _working(input);
    if (image.isNull()) return image;
    // An unchanged size skips the filters and shares the pixels.
    if (image.size() == size) return image;
    const int channels = _channels(image);
    const std::vector<Taps> row_taps = _resample_taps(image.width(), size.width(), filter);
    const std::vector<Taps> column_taps = _resample_taps(image.height(), size.height(), filter);
    // The first pass is held to the range of a pixel, as if stored, so ringing does not add up.
    const auto clamp = [](float* begin, size_t count) {
        for (float* v = begin; v != begin + count; ++v) *v = std::clamp(*v, 0.0f, 255.0f);
    };
    // The axis that grows more (or shrinks less) goes first, as in ImageMagick, so results agree.
    const bool rows_first =
        static_cast<double>(size.width()) / image.width() > static_cast<double>(size.height()) / image.height();
    // From 100 x 100 to 200 x 50 the factors are 2 and 0.5, so rows go first. Equal factors take
    // the other path.
    if (rows_first) {
        Plane across{size.width(), image.height(), channels, {}};
        across.values.resize(static_cast<size_t>(across.width) * across.height * channels);
        std::vector<float> source_row(static_cast<size_t>(image.width()) * channels);
        for (int y = 0; y < image.height(); ++y) {
            // Widens bytes to floats, since the row pass reads floats.
            std::copy_n(image.constScanLine(y), source_row.size(), source_row.begin());
            _resample_row(source_row.data(), across.row(y), row_taps, channels);
            clamp(across.row(y), static_cast<size_t>(across.width) * channels);
        }
        // The second pass needs no clamp of its own, because storing the rows limits them to
        // bytes.
        return _from_plane(_resample_columns(across, column_taps));
    }
    // Along y first, one target row at a time: a reduction of a large drawing never holds it as floats.
    QImage result(size, channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    // Scratch for one row before and after the pass along x, reused for every target row.
    std::vector<float> column(static_cast<size_t>(image.width()) * channels);
    std::vector<float> row(static_cast<size_t>(size.width()) * channels);
    for (int y = 0; y < size.height(); ++y) {
        // Blends the source rows behind target row y into one float row still at the source's
        // width, which is then resampled along x.
        _resample_column_row(
            column_taps[static_cast<size_t>(y)], [&](int source_y) { return image.constScanLine(source_y); },
            column.data(), static_cast<int>(column.size()));
        clamp(column.data(), column.size());
        _resample_row(column.data(), row.data(), row_taps, channels);
        _store_row(row.data(), result.scanLine(y), size.width(), channels);
    }
    return result;
}

std::vector<AxisTaps> resample_taps(int source, int target, ResizeFilter filter) {
    std::vector<AxisTaps> taps;
    // Lengths below 1 are raised to 1 because the builder divides by them. The weights are moved,
    // since the internal taps are not needed afterwards.
    for (Taps& t : _resample_taps(std::max(1, source), std::max(1, target), filter))
        taps.push_back({t.start, std::move(t.weights)});
    return taps;
}

QImage reduced(const QImage& image, int scale) {
    if (scale <= 1) return _working(image);
    // Rounds to the nearest size and keeps at least one pixel: 101 at scale 4 gives 25, and 1 at
    // scale 4 gives 1 rather than 0.
    const QSize size(std::max(1, static_cast<int>(std::lround(static_cast<double>(image.width()) / scale))),
                     std::max(1, static_cast<int>(std::lround(static_cast<double>(image.height()) / scale))));
    return resized(image, size, ResizeFilter::lanczos);
}

QImage gaussian_blur(const QImage& input, double radius) {
    const QImage image = _working(input);
    // So small a radius would leave the pixels practically unchanged; the image is returned in its
    // working kind.
    if (radius < 0.05 || image.isNull()) return image;
    // The radius is the standard deviation, so radius 2 gives half = 8 and a kernel of 17 weights.
    const int half = std::max(1, static_cast<int>(std::ceil(GAUSSIAN_REACH * radius)));
    // A wide blur keeps nothing finer than its radius, so a reduced copy loses nothing it would show,
    // and the work no longer grows with the radius. The copy's blur repeats its edge pixels, which a
    // few blocks of repeated edge make the averages of the image's own; the blocks also keep the
    // enlargement's reach inside, and round the size up to one the factor divides.
    const int factor = static_cast<int>(radius / REDUCED_BLUR_RADIUS);
    // Radius 20 gives factor 2 and a blur of radius 10 on the copy. For factor 2 and up the
    // reduced radius lies from 8 to 12, where the factor is 1 again, so the recursion goes one
    // level deep.
    if (factor >= 2) {
        const int margin = REDUCED_BLUR_EDGE_BLOCKS * factor;
        // For width 101 and factor 2 the margin is 6 and right is 7, making 114, which 2 divides.
        // The outer remainder keeps a width that already fits from gaining a whole extra block.
        const int right = margin + (factor - image.width() % factor) % factor;
        const int bottom = margin + (factor - image.height() % factor) % factor;
        const QImage padded = _edge_padded(image, margin, margin, right, bottom);
        const QImage blurred = gaussian_blur(_block_averaged(padded, factor), radius / factor);
        // Enlarges to the padded size, not the image's, so the pixels line up again before the
        // margins are cut off.
        return resized(blurred, padded.size(), ResizeFilter::bicubic).copy(QRect(QPoint(margin, margin), image.size()));
    }
    std::vector<float> kernel(static_cast<size_t>(2 * half + 1));
    double sum = 0.0;
    for (int k = -half; k <= half; ++k) {
        const double w = std::exp(-(k * k) / (2.0 * radius * radius));
        kernel[static_cast<size_t>(k + half)] = static_cast<float>(w);
        sum += w;
    }
    // The cut-off curve does not add up to 1 by itself; without this the blur would change the
    // overall brightness.
    for (float& w : kernel) w = static_cast<float>(w / sum);
    Plane plane = _to_plane(image);
    // A Gaussian splits into a row pass and a column pass. The plane between them stays in floats,
    // so rounding happens once, at the end.
    plane = _resample_rows(plane, _convolution_taps(image.width(), kernel));
    plane = _resample_columns(plane, _convolution_taps(image.height(), kernel));
    return _from_plane(plane);
}

// On a grey mask bright areas shrink by half the window: size 3 takes one pixel off each side.
QImage min_filter(const QImage& image, int size) {
    return _rank_filter(image, size, [](uchar a, uchar b) { return std::min(a, b); });
}

// The opposite of min_filter: bright areas grow by half the window on each side.
QImage max_filter(const QImage& image, int size) {
    return _rank_filter(image, size, [](uchar a, uchar b) { return std::max(a, b); });
}

// Both images must hold one byte per pixel, as each x is used as a byte offset. Where `other` is
// smaller, the rest of `grey` stays as it was.
void multiply(QImage& grey, const QImage& other) {
    const QImage mask = _working(other);
    const int width = std::min(grey.width(), mask.width());
    for (int y = 0; y < std::min(grey.height(), mask.height()); ++y) {
        uchar* g = grey.scanLine(y);
        const uchar* m = mask.constScanLine(y);
        // 128 times 128 gives 64, and a mask of 255 leaves the level unchanged.
        for (int x = 0; x < width; ++x) g[x] = static_cast<uchar>(_div255(g[x] * m[x]));
    }
}

void scale_levels(QImage& grey, double factor) {
    uchar table[256];
    // One table entry per level saves a multiplication per pixel. The product is cut, not rounded:
    // with factor 1.5, 101 becomes 151 and 200 is held at 255.
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uchar>(std::clamp(static_cast<int>(v * factor), 0, 255));
    for (int y = 0; y < grey.height(); ++y) {
        uchar* g = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) g[x] = table[g[x]];
    }
}

// Lays one colour over the target with the mask as coverage, placing the mask's top left corner at
// `at`. The mask must come out grey, since one byte is read per pixel. Parts outside the target
// are skipped.
void composite_colour(QImage& target, const QColor& colour, const QImage& input_mask, QPoint at) {
    const QImage mask = _working(input_mask);
    const QRect area = _overlap(target, mask, at);
    const int ca = colour.alpha();
    if (_is_grey(target)) {
        // On a grey target the colour's red channel alone serves as the level.
        const int level = colour.red();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uchar* t = target.scanLine(y);
            const uchar* m = mask.constScanLine(y - at.y());
            for (int x = area.left(); x <= area.right(); ++x) {
                const int a = _div255(m[x - at.x()] * ca);
                // The two shares add up to 255, so the sum stays within what _div255 takes. Level
                // 200 at coverage 128 over 100 gives 38300, stored as 150.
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
            // Besides saving work, this leaves uncovered pixels exactly as they were.
            if (a == 0) continue;
            const QRgb d = t[x];
            const int keep = 255 - a;
            // The colour is not premultiplied, and multiplying by a does that here. Alpha is
            // computed with 255 in the colour's place, so no channel can end up above it, and an
            // opaque pixel stays at 255.
            t[x] = qRgba(_div255(r * a + qRed(d) * keep), _div255(g * a + qGreen(d) * keep),
                         _div255(b * a + qBlue(d) * keep), _div255(255 * a + qAlpha(d) * keep));
        }
    }
}

void composite_over(QImage& target, const QImage& image, QPoint at) {
    QPainter painter(&target);
    // Source-over uses the image's own alpha, and the painter does the clipping and format
    // conversion.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, image);
}

// Moves the target towards the image by the mask's level, alpha included. Unlike composite_over, a
// full mask replaces the pixel even where the image is transparent.
void paste_through(QImage& target, const QImage& input_image, const QImage& input_mask, QPoint at) {
    const QImage mask = _working(input_mask);
    if (!_is_grey(target) && target.format() != QImage::Format_ARGB32_Premultiplied &&
        target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The image has to share the target's byte layout, because the loop blends byte by byte
    // without knowing which channel it handles.
    const QImage::Format kind =
        target.format() == QImage::Format_RGB32 ? QImage::Format_ARGB32_Premultiplied : target.format();
    const QImage image = input_image.format() == kind ? input_image : input_image.convertToFormat(kind);
    // The mask may be smaller than the image, so the area is limited to both.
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
            // Each byte is a weighted mean of two valid premultiplied bytes with the same weights,
            // so colour stays at or below alpha.
            for (int c = 0; c < n; ++c) tp[c] = static_cast<uchar>(_div255(sp[c] * a + tp[c] * keep));
        }
    }
}

// Fades the image by a grey mask in place. Pixels beyond the mask's size keep their alpha.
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

// Each pixel centre is projected onto the line: `from` at its start, `to` at its end, and the end
// colours continue beyond. Lines of equal colour run at right angles to it.
QImage linear_gradient(QSize size, QLineF line, const QColor& from, const QColor& to) {
    QImage image = colour_image(size);
    const double dx = line.dx(), dy = line.dy();
    const double length2 = dx * dx + dy * dy;
    const QRgb a = from.rgba(), b = to.rgba();
    // Mixing happens in premultiplied values, so a transparent end adds no tint: halfway from
    // opaque red to transparent blue is red 128 with alpha 128 and no blue.
    const auto premultiplied = [](QRgb c, int channel) { return channel * qAlpha(c) / 255.0; };
    const auto colour_at = [&](int x, int y) {
        // A line of no length would divide by zero; it gives `from` everywhere.
        double t = length2 > 0 ? ((x + 0.5 - line.x1()) * dx + (y + 0.5 - line.y1()) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const auto lerp = [t](double p, double q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
        return qRgba(lerp(premultiplied(a, qRed(a)), premultiplied(b, qRed(b))),
                     lerp(premultiplied(a, qGreen(a)), premultiplied(b, qGreen(b))),
                     lerp(premultiplied(a, qBlue(a)), premultiplied(b, qBlue(b))), lerp(qAlpha(a), qAlpha(b)));
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Along a vertical line every row is one colour: the bezels are drawn large, four times over.
        if (dx == 0) {
            // x has no influence when dx is 0, so column 0 stands for the whole row.
            std::fill_n(row, image.width(), colour_at(0, y));
            continue;
        }
        for (int x = 0; x < image.width(); ++x) row[x] = colour_at(x, y);
    }
    return image;
}

QImage vertical_gradient(QSize size, const QColor& top, const QColor& bottom) {
    const double h = std::max(1, size.height());
    // The line runs between the centres of the first and last rows, so these get the exact
    // colours. Height 5 gives 0.5 to 4.5, and row 2 lies halfway. A height of 1 leaves no length,
    // and so the top colour.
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
            // t is held to 0 to 1, so the result stays between the two levels; both must fit a
            // byte.
            row[x] = static_cast<uchar>(std::lround(from + (to - from) * t));
        }
    }
    return image;
}

void fill_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QColor& colour) {
    _paint(target, [&](QPainter& painter) {
        // A pen would add an outline reaching beyond the box.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Holds the radius to half the shorter side: a 20 x 10 box asked for 8 gets 5. The box
        // must not have negative sides, since std::clamp needs its upper bound at or above the
        // lower one.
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
        // The paint image is anchored at the target's corner, not the box's, so it should be laid
        // out in target coordinates; the clip lets through just the rounded shape.
        painter.drawImage(QPoint(0, 0), paint);
    });
}

void outline_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QColor& colour, double width) {
    _paint(target, [&](QPainter& painter) {
        // The pen is centred on the box's edge: a width of 4 reaches 2 pixels outside and 2
        // inside. To keep the stroke within bounds, the caller has to shrink the box by half the
        // width.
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
        // As with the rounded outline, half the stroke falls outside the box. Width 0 does not
        // hide it, since Qt draws such a pen one pixel wide.
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
    });
}

void fill_polygon(QImage& target, const QPolygonF& polygon, const QColor& colour) {
    _paint(target, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Qt joins the last point to the first, and by default leaves doubly enclosed parts of a
        // self-crossing polygon empty.
        painter.drawPolygon(polygon);
    });
}

void draw_line(QImage& target, QLineF line, const QColor& colour, double width) {
    _paint(target, [&](QPainter& painter) {
        // Flat caps end the stroke exactly at the line's end points; Qt's default square cap would
        // add half the width at each end.
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
    });
}

}  // namespace kx
