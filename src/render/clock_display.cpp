#include "render/clock_display.h"

#include <QPainter>
#include <algorithm>
#include <tuple>

#include "core/base/rounding.h"
#include "core/base/text_helpers.h"
#include "render/bounded_cache.h"
#include "render/font_face.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx::clock_display {

namespace {

constexpr double WIDE_HALO_RADIUS = 4.2;
constexpr double WIDE_HALO_GAIN = 1.6;
constexpr double WIDE_HALO_STRENGTH = 0.55;
constexpr double TIGHT_HALO_RADIUS = 1.1;
constexpr double TIGHT_HALO_STRENGTH = 0.85;
constexpr int HOT_THRESHOLD = 200;

QSize _display_size(double scale) {
    return {std::max(1, nearest_int(WIDTH * scale)), std::max(1, nearest_int(HEIGHT * scale))};
}

using Key = std::tuple<std::string, int, std::string, std::string, bool>;

BoundedCache<Key, QImage>& _cache() {
    static BoundedCache<Key, QImage> cache(CACHE_SIZE);
    return cache;
}

size_t& _draws() {
    static size_t count = 0;
    return count;
}

// Adds `lift` to every channel inside the mask, saturating.
void _lighten(QImage& image, const QImage& mask, int lift) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Adding 127 rounds to nearest: with a lift of 22, mask level 6 gives 259 / 255 = 1,
            // while level 5 gives 0 and is skipped. The mask must be at least as large as the
            // image, as both are read at the same x and y.
            const int add = (lift * m[x] + 127) / 255;
            if (add == 0) continue;
            const QRgb p = row[x];
            row[x] = qRgb(std::min(255, qRed(p) + add), std::min(255, qGreen(p) + add), std::min(255, qBlue(p) + add));
        }
    }
}

QImage _threshold(const QImage& grey, int level) {
    // A deep copy, so the caller's mask keeps its soft levels. The test below is strict: 200
    // becomes 0, 201 becomes 255.
    QImage out = grey.copy();
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) row[x] = row[x] > level ? 255 : 0;
    }
    return out;
}

QImage _draw(std::string_view text, double scale, const Phosphor& colours, std::string_view background, bool pane) {
    ++_draws();
    const QSize size = _display_size(scale);
    const Masks full = masks(text, scale);
    const QImage lit = resized(full.lit, size, ResizeFilter::lanczos);
    const QImage ghost = resized(full.ghost, size, ResizeFilter::lanczos);

    QImage image = colour_image(size, to_qcolor(background));
    if (pane) {
        QImage box = grey_image(size);
        fill_rounded_rectangle(box, QRectF(0, 0, size.width(), size.height()), PANE_RADIUS * scale, grey_level(255));
        _lighten(image, box, PANE_LIFT);
    }
    composite_colour(image, to_qcolor(colours.dim), ghost);

    QImage wide = gaussian_blur(lit, WIDE_HALO_RADIUS * scale);
    scale_levels(wide, WIDE_HALO_GAIN);
    scale_levels(wide, WIDE_HALO_STRENGTH);
    composite_colour(image, to_qcolor(colours.glow), wide);
    QImage tight = gaussian_blur(lit, TIGHT_HALO_RADIUS * scale);
    scale_levels(tight, TIGHT_HALO_STRENGTH);
    composite_colour(image, to_qcolor(colours.glow), tight);

    composite_colour(image, to_qcolor(colours.core), lit);
    const QImage hot = min_filter(_threshold(lit, HOT_THRESHOLD), 2 * std::max(1, nearest_int(scale)) + 1);
    composite_colour(image, to_qcolor(colours.hot), hot);
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::string_view palette_for_theme(std::string_view theme) {
    const std::string upper = ascii_upper(theme);
    for (const auto& [name, palette] : THEME_PALETTE)
        if (name == upper) return palette;
    return "AMBER";
}

const Phosphor& phosphor(std::string_view palette) {
    for (const Phosphor& p : PALETTES)
        if (p.name == palette) return p;
    return PALETTES[0];
}

Cells cells(std::string_view text) {
    std::u32string shown;
    for (char32_t c : to_u32(text))
        if (c != U':') shown.push_back(c);
    // Drops characters from the front, so the seconds survive in a text that is too long.
    // "1:23:45" becomes " 12345" and "23:45" becomes "  2345".
    if (shown.size() > 6) shown.erase(0, shown.size() - 6);
    Cells result;
    result.fill(U' ');
    std::copy(shown.begin(), shown.end(), result.end() - static_cast<long>(shown.size()));
    return result;
}

std::vector<int> lit_colons(const Cells& cells) {
    // A one-digit hour already lands in cell 1, so testing that cell covers hours of one and two
    // digits.
    if (cells[1] != U' ') return {2, 4};
    return {4};
}

std::string_view lit_segments(char32_t character) {
    for (const SegmentPattern& pattern : SEGMENT_MAP)
        if (pattern.character == character) return pattern.lit;
    return "";
}

Masks masks(std::string_view text, double scale) {
    const double s = scale * SUPERSAMPLE;
    const QSize size(std::max(1, nearest_int(WIDTH * s)), std::max(1, nearest_int(HEIGHT * s)));
    Masks result{grey_image(size), grey_image(size)};
    const Cells shown = cells(text);
    const std::vector<int> colons = lit_colons(shown);
    const QColor full = grey_level(255);
    for (const ColonSlot& colon : COLON_X) {
        QImage& target =
            std::find(colons.begin(), colons.end(), colon.slot) != colons.end() ? result.lit : result.ghost;
        for (int top : COLON_DOT_Y)
            fill_ellipse(target, QRectF(colon.x * s, top * s, COLON_DOT * s, COLON_DOT * s), full);
    }
    for (size_t cell = 0; cell < shown.size(); ++cell) {
        const std::string_view lit = lit_segments(shown[cell]);
        const int x = DIGIT_X[cell], y = DIGIT_Y;
        for (const Segment& segment : SEGMENTS) {
            QImage& target = lit.find(segment.name) != std::string_view::npos ? result.lit : result.ghost;
            const QRectF box(QPointF((x + segment.left) * s, (y + segment.top) * s),
                             QPointF((x + segment.right) * s, (y + segment.bottom) * s));
            fill_rounded_rectangle(target, box, SEGMENT_RADIUS * s, full);
        }
    }
    return result;
}

QImage render(std::string_view text, double scale, std::string_view palette, std::string_view background, bool pane) {
    scale = std::max(0.01, scale);
    const Phosphor& colours = phosphor(palette);
    const Key key{std::string(text), nearest_int(scale * 1000), std::string(colours.name), std::string(background),
                  pane};
    return _cache().get_or_make(key, [&] { return _draw(text, scale, colours, background, pane); });
}

size_t cache_size() { return _cache().size(); }
size_t draw_count() { return _draws(); }
void clear_cache() { _cache().clear(); }

}  // namespace kx::clock_display
