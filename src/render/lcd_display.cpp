#include "render/lcd_display.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/base/rounding.h"
#include "core/base/text_helpers.h"
#include "render/bounded_cache.h"
#include "render/font_face.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx::lcd_display {

namespace {

constexpr int MASK_ENLARGE = 5;
constexpr int DOT_GAP_AT = MASK_ENLARGE - 1;  // the row and column of a dot's block left dark
constexpr double GHOST_STRENGTH = 0.45;
constexpr double HALO_RADIUS = 0.35;  // in dot pitches
constexpr double MIN_HALO_RADIUS = 0.6;
constexpr int MIN_IMAGE_SIDE = 8;
constexpr Glyph FULL_CELL{0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
// Fallbacks remembered: far more than any readout uses, bounded against a flood of odd characters.
constexpr size_t FALLBACK_CACHE_SIZE = 1024;

// The whole number of times `part` goes into `whole`, forgiving the last bit of rounding error.
int _times(double whole, double part) { return static_cast<int>(std::floor(whole / part + 1e-9)); }

const Glyph* _own_glyph(char32_t character) {
    const auto found = std::lower_bound(GLYPHS.begin(), GLYPHS.end(), character,
                                        [](const GlyphEntry& entry, char32_t c) { return entry.character < c; });
    return found != GLYPHS.end() && found->character == character ? &found->rows : nullptr;
}

std::optional<char32_t> _plain_form(char32_t character) {
    for (const auto& [from, to] : PLAIN)
        if (from == character) return to;
    const QString decomposed = QString::fromUcs4(&character, 1).normalized(QString::NormalizationForm_KD);
    for (char32_t c : decomposed.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        return c;
    }
    return std::nullopt;
}

const Glyph& _unknown() { return *_own_glyph(U'?'); }

using Key = std::tuple<std::vector<std::u32string>, int, int, int, int, std::string>;

BoundedCache<Key, QImage>& _cache() {
    static BoundedCache<Key, QImage> cache(CACHE_SIZE);
    return cache;
}

size_t& _draws() {
    static size_t count = 0;
    return count;
}

// One byte per dot position of the cell grid: every dot of every glyph area, or the lit dots.
QImage _dot_mask(const std::vector<std::u32string>& lines, int columns, int rows, bool lit_only) {
    QImage dots = grey_image({columns * CELL_W, rows * CELL_H});
    for (int row = 0; row < rows; ++row) {
        const std::u32string* line = row < static_cast<int>(lines.size()) ? &lines[static_cast<size_t>(row)] : nullptr;
        for (int column = 0; column < columns; ++column) {
            const char32_t character =
                line && column < static_cast<int>(line->size()) ? (*line)[static_cast<size_t>(column)] : U' ';
            const Glyph& glyph = lit_only ? glyph_of(character) : FULL_CELL;
            for (int y = 0; y < GLYPH_H; ++y) {
                uchar* out = dots.scanLine(row * CELL_H + y) + column * CELL_W;
                for (int x = 0; x < GLYPH_W; ++x)
                    if (glyph[static_cast<size_t>(y)] & (0x10 >> x)) out[x] = 255;
            }
        }
    }
    return dots;
}

// Each dot is enlarged to a 5x5 block of which it keeps the top-left 4x4, then the whole is scaled with
// a Lanczos filter. The thin gap makes strokes read as rows of dots and unlit cells as a grid of dots
// rather than solid blocks (a 3x3 minimum over the enlarged mask would open gaps only at the edges of
// lit areas).
//
// Enlarging and the gap pattern are separable, so the scaling is done straight from the dots: the
// weights of the enlarged pixels are summed per dot, the gap pixels adding nothing. Same picture, a
// twentieth of the work.
std::vector<AxisTaps> _dot_taps(int dots, int pixels) {
    std::vector<AxisTaps> taps;
    for (const AxisTaps& enlarged : resample_taps(dots * MASK_ENLARGE, pixels, ResizeFilter::lanczos)) {
        AxisTaps dot{enlarged.start / MASK_ENLARGE, {}};
        for (size_t k = 0; k < enlarged.weights.size(); ++k) {
            const int pixel = enlarged.start + static_cast<int>(k);
            if (pixel % MASK_ENLARGE == DOT_GAP_AT) continue;
            const auto at = static_cast<size_t>(pixel / MASK_ENLARGE - dot.start);
            if (dot.weights.size() <= at) dot.weights.resize(at + 1, 0.0f);
            dot.weights[at] += enlarged.weights[k];
        }
        taps.push_back(std::move(dot));
    }
    return taps;
}

struct DotScaling {
    std::vector<AxisTaps> across, down;
    QSize size;     // of the scaled grid
    QPoint corner;  // where it goes in the image
};

DotScaling _dot_scaling(const Layout& at, int columns, int rows) {
    const QSize size(std::max(1, nearest_int(columns * CELL_W * at.pitch)),
                     std::max(1, nearest_int(rows * CELL_H * at.pitch)));
    return {_dot_taps(columns * CELL_W, size.width()), _dot_taps(rows * CELL_H, size.height()), size,
            QPoint(nearest_int(at.x0), nearest_int(at.y0))};
}

// A dot mask brought to the image: scaled to the pitch and placed at the grid's corner; whatever falls
// outside the image is clipped.
QImage _placed_mask(const QImage& dots, QSize size, const DotScaling& scaling) {
    const int width = scaling.size.width();
    std::vector<float> across(static_cast<size_t>(dots.height()) * width, 0.0f);
    for (int r = 0; r < dots.height(); ++r) {
        const uchar* in = dots.constScanLine(r);
        float* out = across.data() + static_cast<size_t>(r) * width;
        for (int x = 0; x < width; ++x) {
            const AxisTaps& t = scaling.across[static_cast<size_t>(x)];
            float sum = 0.0f;
            for (size_t k = 0; k < t.weights.size(); ++k) sum += t.weights[k] * in[t.start + static_cast<int>(k)];
            out[x] = sum;
        }
    }
    QImage placed = grey_image(size);
    const QRect area = QRect(scaling.corner, scaling.size).intersected(placed.rect());
    std::vector<float> row(static_cast<size_t>(width));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const AxisTaps& t = scaling.down[static_cast<size_t>(y - scaling.corner.y())];
        std::fill(row.begin(), row.end(), 0.0f);
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            const float* in = across.data() + static_cast<size_t>(t.start + static_cast<int>(k)) * width;
            for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] += w * in[x];
        }
        uchar* out = placed.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            out[x] =
                static_cast<uchar>(std::clamp(row[static_cast<size_t>(x - scaling.corner.x())], 0.0f, 255.0f) + 0.5f);
    }
    return placed;
}

// The pane: from the top colour in the top row to the bottom colour in the bottom row, one colour a row.
QImage _pane(QSize size, const QColor& top, const QColor& bottom) {
    QImage image(size, QImage::Format_RGB32);
    const int last = std::max(1, size.height() - 1);
    for (int y = 0; y < size.height(); ++y) {
        const double t = static_cast<double>(y) / last;
        const auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), size.width(),
                    qRgb(channel(top.red(), bottom.red()), channel(top.green(), bottom.green()),
                         channel(top.blue(), bottom.blue())));
    }
    return image;
}

void _outline(QImage& image, const QColor& colour) {
    const QRgb c = colour.rgb();
    const int w = image.width(), h = image.height();
    std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(0)), w, c);
    std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(h - 1)), w, c);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        row[0] = row[w - 1] = c;
    }
}

QImage _draw(const std::vector<std::u32string>& lines, int columns, int rows, QSize size, const LcdPalette& colours) {
    ++_draws();
    const Layout at = layout(size, columns, rows);
    QImage image = _pane(size, to_qcolor(colours.pane_top), to_qcolor(colours.pane_bottom));
    _outline(image, to_qcolor(colours.edge));

    const DotScaling scaling = _dot_scaling(at, columns, rows);
    QImage grid = _placed_mask(_dot_mask(lines, columns, rows, false), size, scaling);
    scale_levels(grid, GHOST_STRENGTH);
    composite_colour(image, to_qcolor(colours.off), grid);

    const QImage lit = _placed_mask(_dot_mask(lines, columns, rows, true), size, scaling);
    QImage halo = gaussian_blur(lit, std::max(MIN_HALO_RADIUS, HALO_RADIUS * at.pitch));
    scale_levels(halo, colours.halo_alpha);
    const int shift = nearest_int(at.pitch * colours.halo_offset);
    composite_colour(image, to_qcolor(colours.halo), halo, QPoint(shift, shift));
    composite_colour(image, to_qcolor(colours.on), lit);
    return image;
}

}  // namespace

const Glyph& glyph_of(char32_t character) {
    if (const Glyph* own = _own_glyph(character)) return *own;
    static BoundedCache<char32_t, const Glyph*> fallbacks(FALLBACK_CACHE_SIZE);
    return *fallbacks.get_or_make(character, [character] {
        const std::optional<char32_t> plain = _plain_form(character);
        const Glyph* glyph = plain ? _own_glyph(*plain) : nullptr;
        return glyph ? glyph : &_unknown();
    });
}

std::string_view backlight_for_theme(std::string_view theme) {
    const std::string upper = ascii_upper(theme);
    for (const auto& [name, palette] : THEME_BACKLIGHT)
        if (name == upper) return palette;
    return "AMBER";
}

const LcdPalette& lcd_palette(std::string_view name) {
    for (const LcdPalette& p : PALETTES)
        if (p.name == name) return p;
    return PALETTES[0];
}

Layout layout(QSize size, int columns, int rows) {
    const double width = size.width(), height = size.height();
    const double dots_w = columns * CELL_W + 2 * MARGIN_DOTS, dots_h = rows * CELL_H + 2 * MARGIN_DOTS;
    const double pitch = std::max(1.0, std::min(width / dots_w, height / dots_h));
    return {pitch, (width - columns * CELL_W * pitch) / 2.0, (height - rows * CELL_H * pitch) / 2.0};
}

ModuleSize geometry(QSize size, int min_columns, std::optional<double> max_pitch) {
    const double width = size.width(), height = size.height();
    double pitch_w = std::max(1.0, width / (min_columns * CELL_W + 2 * MARGIN_DOTS));
    if (max_pitch) pitch_w = std::min(pitch_w, *max_pitch);
    const int rows = std::max(MIN_ROWS, _times(height - 2 * MARGIN_DOTS * pitch_w, CELL_H * pitch_w));
    const double pitch = std::max(1.0, std::min(pitch_w, height / (rows * CELL_H + 2 * MARGIN_DOTS)));
    const int columns = std::max(min_columns, _times(width - 2 * MARGIN_DOTS * pitch, CELL_W * pitch));
    return {columns, rows, pitch};
}

QImage render(const std::vector<std::string>& lines, int columns, int rows, QSize size, std::string_view palette) {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    size = size.expandedTo(QSize(MIN_IMAGE_SIDE, MIN_IMAGE_SIDE));
    std::vector<std::u32string> shown;
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(rows); ++i) {
        std::u32string line = to_u32(lines[i]);
        if (line.size() > static_cast<size_t>(columns)) line.resize(static_cast<size_t>(columns));
        shown.push_back(std::move(line));
    }
    const LcdPalette& colours = lcd_palette(palette);
    const Key key{shown, columns, rows, size.width(), size.height(), std::string(colours.name)};
    return _cache().get_or_make(key, [&] { return _draw(shown, columns, rows, size, colours); });
}

size_t cache_size() { return _cache().size(); }
size_t draw_count() { return _draws(); }
void clear_cache() { _cache().clear(); }

}  // namespace kx::lcd_display
