#include "render/display_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/rounding.h"
#include "render/bounded_cache.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

// The window's fixed pictures, folded so that a redraw is out = constant + content x weight:
// `constant` holds bezel, recess and glass effects over what shows of the bezel; `weight` how much of
// the content shows through at each pixel of the glass box.
struct GlassParts {
    // Its alpha is 255 everywhere, which glass() relies on when it relabels its result as opaque.
    QImage constant;  // ARGB32 premultiplied, window size
    QImage weight;    // grey, glass size
    GlassArea area;
};

using GlassKey = std::tuple<int, int, std::string, int, std::string>;

BoundedCache<GlassKey, GlassParts>& _glass_cache() {
    static BoundedCache<GlassKey, GlassParts> cache(GLASS_CACHE_SIZE);
    return cache;
}

std::optional<std::string>& _tint() {
    static std::optional<std::string> colour;
    return colour;
}

GlassParts _draw_parts(QSize size, std::string_view panel, double depth) {
    constexpr int s = GLASS_SUPERSAMPLE;
    const int b = bezel_for(size), r = corner_radius_for(size);
    const GlassArea area = inner_size(size);
    const int i = area.inset, gw = area.size.width(), gh = area.size.height();
    const QSize work = size * s;
    const std::string top = _tint() ? mix(BEZEL_TOP, *_tint(), 0.28) : std::string(BEZEL_TOP);
    const std::string bottom = _tint() ? mix(BEZEL_BOTTOM, *_tint(), 0.18) : std::string(BEZEL_BOTTOM);

    // Base: the bezel on the panel, its bevel catching the light above, the dark recess inside.
    QImage base = colour_image(work, to_qcolor(panel));
    const QRectF whole(0, 0, work.width(), work.height());
    fill_rounded_rectangle(base, whole, r * s, vertical_gradient(work, to_qcolor(top), to_qcolor(bottom)));
    outline_rounded_rectangle(base, whole.adjusted(s / 2.0, s / 2.0, -s / 2.0, -s / 2.0), r * s,
                              to_qcolor(BEZEL_OUTLINE), s);
    QImage bevel = grey_image(work);
    outline_rounded_rectangle(bevel, whole.adjusted(s, s, -s, -s), std::max(1, r * s - s), grey_level(255), s / 2.0);
    for (int y = 0; y < work.height(); ++y) {
        const int g = work.height() > 1 ? y * 255 / (work.height() - 1) : 0;
        const int fade = std::max(0, 255 - 2 * g);
        uchar* row = bevel.scanLine(y);
        for (int x = 0; x < work.width(); ++x) row[x] = static_cast<uchar>(row[x] * fade / 255);
    }
    composite_colour(base, to_qcolor(mix(top, "#FFFFFF", 0.55)), bevel);
    fill_rounded_rectangle(base, whole.adjusted(b * s, b * s, -b * s, -b * s), std::max(2, (r - b) * s),
                           to_qcolor(RECESS_WALL));

    QImage mask = grey_image(work);
    const QRectF glass_box(i * s, i * s, gw * s, gh * s);
    fill_rounded_rectangle(mask, glass_box, std::max(2, (r - i) * s), grey_level(255));

    // Effects: shadows where the recess hides the light, lit edges.
    QImage overlay = colour_image(work);
    const int shadow_rows = std::max(3, nearest_int(0.16 * gh)) * s;
    for (int k = 0; k < shadow_rows && k < gh * s; ++k) {
        const int alpha = static_cast<int>(115 * depth * std::pow(1.0 - static_cast<double>(k) / shadow_rows, 1.8));
        auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(i * s + k));
        std::fill(row + i * s, row + (i + gw) * s, qRgba(0, 0, 0, std::clamp(alpha, 0, 255)));
    }
    const int shadow_columns = std::max(2, nearest_int(0.03 * gw)) * s;  // narrower than the glass, 8 or more wide
    std::vector<int> column_alpha(static_cast<size_t>(shadow_columns));
    for (int k = 0; k < shadow_columns; ++k) {
        const int alpha = static_cast<int>(70 * depth * std::pow(1.0 - static_cast<double>(k) / shadow_columns, 1.8));
        column_alpha[static_cast<size_t>(k)] = std::clamp(alpha, 0, 255);
    }
    for (int y = i * s; y < (i + gh) * s; ++y) {
        auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int k = 0; k < shadow_columns; ++k) {
            // Where the top shadow already darkens, the two add up instead of the weaker one winning.
            const int below = qAlpha(row[i * s + k]), a = column_alpha[static_cast<size_t>(k)];
            row[i * s + k] = qRgba(0, 0, 0, below + a * (255 - below) / 255);
        }
    }
    const auto edge_light = [&](int y, int alpha) {
        for (int k = 0; k < s / 2; ++k) {
            auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(std::clamp(y + k, 0, work.height() - 1)));
            std::fill(row + i * s, row + (i + gw) * s, qPremultiply(qRgba(255, 255, 255, alpha)));
        }
    };
    edge_light(i * s, 60);
    edge_light((i + gh) * s - s / 2, 28);

    GlassParts parts;
    parts.area = area;
    const QImage final_base = reduced(base, s);
    const QImage final_mask = reduced(mask, s);
    QImage final_overlay = reduced(overlay, s);
    // The reflection is a wide blur of a plain shape: drawn at the final size, where it costs little.
    QImage reflection = grey_image(size);
    const QPointF o(i, i);
    fill_polygon(reflection,
                 QPolygonF({o, o + QPointF(0.62 * gw, 0), o + QPointF(0.3 * gw, gh), o + QPointF(0, 0.95 * gh)}),
                 grey_level(255));
    reflection = gaussian_blur(reflection, std::max(2.0, 0.1 * gh));
    scale_levels(reflection, 0.09 * depth);
    composite_colour(final_overlay, Qt::white, reflection);
    multiply_alpha(final_overlay, final_mask);

    // Fold: constant = overlay + base x (1 - mask) x (1 - overlay alpha); weight = mask x (1 - overlay alpha).
    parts.constant = colour_image(size);
    parts.weight = grey_image(area.size);
    for (int y = 0; y < size.height(); ++y) {
        const auto* bp = reinterpret_cast<const QRgb*>(final_base.constScanLine(y));
        const auto* op = reinterpret_cast<const QRgb*>(final_overlay.constScanLine(y));
        const uchar* mp = final_mask.constScanLine(y);
        auto* cp = reinterpret_cast<QRgb*>(parts.constant.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int clear = 255 - qAlpha(op[x]);
            const int keep = (255 - mp[x]) * clear / 255;
            const bool in_glass = y >= i && y < i + gh && x >= i && x < i + gw;
            const int weight = in_glass ? mp[x] * clear / 255 : 0;
            if (in_glass) parts.weight.scanLine(y - i)[x - i] = static_cast<uchar>(weight);
            // Content x weight adds at most `weight` to a channel: leave room so nothing carries.
            const int room = 255 - weight;
            cp[x] = qRgba(std::min(room, qRed(op[x]) + qRed(bp[x]) * keep / 255),
                          std::min(room, qGreen(op[x]) + qGreen(bp[x]) * keep / 255),
                          std::min(room, qBlue(op[x]) + qBlue(bp[x]) * keep / 255), 255);
        }
    }
    return parts;
}

}  // namespace

// No cache needs clearing here: the tint is in the key, so the next glass() call finds or draws
// parts for the new colour.
void set_tint(std::optional<std::string> colour) { _tint() = std::move(colour); }
const std::optional<std::string>& tint() { return _tint(); }

int bezel_for(QSize size) { return nearest_int(std::max(2.0, std::min(4.0, 0.04 * size.height()))); }
int corner_radius_for(QSize size) { return nearest_int(std::max(4.0, std::min(14.0, 0.11 * size.height()))); }
int inset_for(QSize size) { return bezel_for(size) + nearest_int(std::max(1.0, std::min(3.0, 0.02 * size.height()))); }

GlassArea inner_size(QSize size) {
    // A window of 300 x 160 has a glass of 286 x 146. Content made in this size is used by glass()
    // as it is; any other size is resampled. The minimum of 8 can make the glass larger than a
    // tiny window has room for, which is why glass() limits its rows and columns again.
    const int i = inset_for(size);
    return {QSize(std::max(8, size.width() - 2 * i), std::max(8, size.height() - 2 * i)), i};
}

QImage glass(QSize size, const QImage& content, std::string_view panel, double depth) {
    size = size.expandedTo(MIN_GLASS_WINDOW);
    const GlassKey key{size.width(), size.height(), std::string(panel), nearest_int(depth * 100), _tint().value_or("")};
    const GlassParts& parts = _glass_cache().get_or_make(key, [&] { return _draw_parts(size, panel, depth); });
    const GlassArea& area = parts.area;
    QImage pane = content.size() == area.size ? content : resized(content, area.size, ResizeFilter::lanczos);
    if (pane.format() != QImage::Format_RGB32 && pane.format() != QImage::Format_ARGB32_Premultiplied)
        pane = pane.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Every output pixel is written once: rows and edges outside the glass straight from the
    // constant, the glass as constant + content x weight, two channels per multiplication.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const int inset = area.inset;
    const int rows = std::min(area.size.height(), size.height() - inset);
    const int columns = std::min(area.size.width(), size.width() - inset);
    const size_t row_bytes = static_cast<size_t>(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y) {
        const auto* constant = reinterpret_cast<const quint32*>(parts.constant.constScanLine(y));
        auto* target = reinterpret_cast<quint32*>(out.scanLine(y));
        const int glass_row = y - inset;
        if (glass_row < 0 || glass_row >= rows) {
            std::memcpy(target, constant, row_bytes);
            continue;
        }
        std::memcpy(target, constant, static_cast<size_t>(inset) * 4);
        const auto* c = reinterpret_cast<const quint32*>(pane.constScanLine(glass_row));
        const uchar* w = parts.weight.constScanLine(glass_row);
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i round = _mm_set1_epi16(128);
        const __m128i colour_bytes = _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= columns; x += 4) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
            quint32 four_weights;
            std::memcpy(&four_weights, w + x, 4);
            const __m128i k16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four_weights)), zero);
            const __m128i k_pairs = _mm_unpacklo_epi16(k16, k16);
            const __m128i k_low = _mm_unpacklo_epi32(k_pairs, k_pairs);   // k0 x4, k1 x4
            const __m128i k_high = _mm_unpackhi_epi32(k_pairs, k_pairs);  // k2 x4, k3 x4
            const auto scale = [&](__m128i channels, __m128i k) {
                const __m128i product = _mm_add_epi16(_mm_mullo_epi16(channels, k), round);
                return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
            };
            const __m128i low = scale(_mm_unpacklo_epi8(pixels, zero), k_low);
            const __m128i high = scale(_mm_unpackhi_epi8(pixels, zero), k_high);
            const __m128i weighted = _mm_and_si128(_mm_packus_epi16(low, high), colour_bytes);
            const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(constant + inset + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + inset + x), _mm_add_epi8(base, weighted));
        }
#endif
        for (; x < columns; ++x) {
            const quint32 k = w[x], p = c[x];
            // The same rounding as above: (v + 128 + ((v + 128) >> 8)) >> 8.
            quint32 rb = (p & 0xFF00FFu) * k + 0x800080u;
            rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
            quint32 g = ((p >> 8) & 0xFFu) * k + 0x80u;
            g = ((g + (g >> 8)) & 0xFF00u);
            target[inset + x] = constant[inset + x] + (rb | g);
        }
        std::memcpy(target + inset + columns, constant + inset + columns,
                    static_cast<size_t>(size.width() - inset - columns) * 4);
    }
    out.reinterpretAsFormat(QImage::Format_RGB32);  // every pixel is opaque
    return out;
}

size_t glass_cache_size() { return _glass_cache().size(); }
void clear_glass_cache() { _glass_cache().clear(); }

}  // namespace kx
