#include "render/push_button_art.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "render/bounded_cache.h"
#include "render/console_fonts.h"
#include "render/image_ops.h"
#include "render/led_layer.h"
#include "render/palette.h"

namespace kx {

namespace {

struct FaceColours {
    std::string_view front_top, front_bottom, front_line, cap_top, cap_bottom, top_edge;
};

constexpr FaceColours RELEASED_COLOURS{"#1C1D20", "#08090A", "#30333A", "#3F424A", "#101114", "#7C828B"};
constexpr FaceColours PRESSED_COLOURS{"#1C1D20", "#08090A", "#30333A", "#2E3136", "#141517", "#5C6067"};
constexpr FaceColours DISABLED_COLOURS{"#222325", "#101112", "#26282B", "#33353A", "#1F2125", "#4F5257"};
constexpr std::string_view CAP_OUTLINE = "#0A0B0D";

BoundedCache<std::string, QImage>& _key_image_cache() {
    static BoundedCache<std::string, QImage> cache(KEY_IMAGE_CACHE_SIZE);
    return cache;
}

QRectF _box_from_corners(double x0, double y0, double x1, double y1) {
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// A white or black light layer: `shape` blurred, clipped to the cap, laid over `layer`.
void _light(QImage& layer, QImage shape, double blur, const QImage& cap, const QColor& colour) {
    shape = gaussian_blur(shape, blur);
    multiply(shape, cap);
    composite_colour(layer, colour, shape);
}

// Multiplies each column of a grey image by (255 - 3u/5) / 255, u the column mapped to 0..255.
void _fade_left_to_right(QImage& grey) {
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int u = width > 1 ? x * 255 / (width - 1) : 0;
            row[x] = static_cast<uchar>(row[x] * (255 - 3 * u / 5) / 255);
        }
    }
}

// The cap's paint: the vertical gradient darkened towards both ends of the image.
QImage _cap_paint(QSize size, const FaceColours& colours) {
    QImage paint = vertical_gradient(size, to_qcolor(colours.cap_top), to_qcolor(colours.cap_bottom));
    const int width = size.width();
    for (int y = 0; y < paint.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(paint.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int u = width > 1 ? x * 255 / (width - 1) : 0;
            const int t = std::clamp(255 - 2 * std::abs(u - 128), 0, 255);
            const double factor = (200.0 + 55.0 * t / 255.0) / 255.0;
            const QRgb c = row[x];
            row[x] = qRgba(static_cast<int>(qRed(c) * factor), static_cast<int>(qGreen(c) * factor),
                           static_cast<int>(qBlue(c) * factor), qAlpha(c));
        }
    }
    return paint;
}

QImage _draw_key_face(std::string_view background, bool pressed, bool enabled) {
    constexpr double s = KEY_SUPERSAMPLE;
    const QSize size(static_cast<int>(KEY_W * s + 6 * s), static_cast<int>((KEY_H + KEY_SIDE) * s + 6 * s));
    const FaceColours& colours = !enabled ? DISABLED_COLOURS : pressed ? PRESSED_COLOURS : RELEASED_COLOURS;
    const double x0 = 3 * s, y0 = 3 * s, x1 = x0 + KEY_W * s;
    const double h = KEY_H * s, f = KEY_SIDE * s, R = h / 2;
    const double dip = pressed ? f - s : 0.0;
    const double yc = y0 + dip;

    QImage layer = colour_image(size);
    // Shadow on the panel under the key.
    const double d = pressed ? s / 2 : f + s;
    QImage shadow = grey_image(size);
    fill_rounded_rectangle(shadow, _box_from_corners(x0 + s / 2, y0 + f + d, x1 - s / 2, y0 + h + f + d), R,
                           grey_level(pressed ? 55 : 120));
    composite_colour(layer, Qt::black, gaussian_blur(shadow, pressed ? 0.6 * s : 1.3 * s));
    // The key's front below the cap.
    fill_rounded_rectangle(layer, _box_from_corners(x0, yc + h / 2, x1, y0 + h + f), R,
                           vertical_gradient(size, to_qcolor(colours.front_top), to_qcolor(colours.front_bottom)));
    draw_line(layer, QLineF(x0 + R, y0 + h + f - s / 2, x1 - R, y0 + h + f - s / 2), to_qcolor(colours.front_line),
              s / 2);
    // The cap.
    const QRectF cap_box = _box_from_corners(x0, yc, x1, yc + h);
    fill_rounded_rectangle(layer, cap_box, R, _cap_paint(size, colours));
    QImage cap = grey_image(size);
    fill_rounded_rectangle(cap, cap_box, R, grey_level(255));

    if (enabled) {
        const double dim = pressed ? 0.45 : 1.0;
        const auto level = [dim](double value) { return grey_level(static_cast<int>(value * dim)); };
        QImage gloss = grey_image(size);
        fill_rounded_rectangle(gloss, _box_from_corners(x0 + s, yc + s / 2, x1 - s, yc + h / 2), 0.8 * R, level(52));
        _light(layer, gloss, 1.1 * s, cap, Qt::white);

        const double ly = yc + 1.6 * s;
        QImage streak = grey_image(size);
        fill_rounded_rectangle(streak, _box_from_corners(x0 + 0.8 * R, ly, x1 - 1.05 * R, ly + 1.2 * s), 0.6 * s,
                               level(150));
        multiply(streak, cap);
        _fade_left_to_right(streak);
        _light(layer, streak, 0.3 * s, cap, Qt::white);

        const QPointF spot_centre(x1 - 0.98 * R, ly + 0.6 * s);
        const auto disc = [&](double radius, double value, double blur) {
            QImage shape = grey_image(size);
            fill_ellipse(shape, QRectF(spot_centre.x() - radius, spot_centre.y() - radius, 2 * radius, 2 * radius),
                         level(value));
            _light(layer, shape, blur, cap, Qt::white);
        };
        disc(1.5 * s, 255, 0.35 * s);
        disc(3.2 * s, 70, 1.2 * s);

        QImage rim = grey_image(size);
        fill_rounded_rectangle(rim, _box_from_corners(x0 + 0.9 * R, yc + h - 1.6 * s, x1 - 0.9 * R, yc + h - 0.4 * s),
                               0.6 * s, level(48));
        _light(layer, rim, 0.5 * s, cap, Qt::white);
    }
    QImage band = grey_image(size);
    fill_rounded_rectangle(band, _box_from_corners(x0, yc + 0.6 * h, x1, yc + h), R, grey_level(70));
    multiply(band, cap);
    _light(layer, band, 0.8 * s, cap, Qt::black);

    outline_rounded_rectangle(layer, cap_box, R, to_qcolor(CAP_OUTLINE), s / 2);
    draw_line(layer, QLineF(x0 + R, yc + s / 2 + 1, x1 - R, yc + s / 2 + 1), to_qcolor(colours.top_edge), s / 2);

    QImage image = colour_image(size, to_qcolor(background));
    composite_over(image, layer);
    return reduced(image, KEY_SUPERSAMPLE);
}

QImage _draw_caption(const std::vector<std::string>& lines, std::string_view colour, std::string_view background,
                     std::string_view family, double size_px, std::optional<int> columns, int line_count, bool bold) {
    constexpr int s = CAPTION_SCALE;
    std::vector<std::u32string> texts;
    size_t longest = 0;
    for (const std::string& line : lines) {
        texts.push_back(to_u32(line));
        longest = std::max(longest, texts.back().size());
    }
    const int cells = columns.value_or(std::max<int>(1, static_cast<int>(longest)));
    const int face_px = std::max(4, static_cast<int>(std::nearbyint(size_px * s)));
    const CaptionFace face = caption_face(family, face_px, bold);
    const CaptionFace symbols = caption_face("Lucida Console", face_px, bold);
    const int cell = static_cast<int>(std::nearbyint(size_px * CAPTION_UNIT_EM)) * s;
    const int line_height = face.face->ascent() + face.face->descent();
    const QSize size(std::max(1, cell * cells), std::max(1, line_height * line_count));
    QImage image = colour_image(size, to_qcolor(background));
    const int overstrike = bold && !face.has_bold_cut ? static_cast<int>(std::nearbyint(CAPTION_BOLD_OFFSET * s)) : 0;
    const QColor ink = to_qcolor(colour);
    const int n = static_cast<int>(texts.size());
    for (int i = 0; i < n; ++i) {
        const std::u32string& text = texts[static_cast<size_t>(i)];
        if (text.empty()) continue;
        const int row = line_count - n + i;
        std::vector<double> advances;
        double total = 0.0;
        for (char32_t letter : text) {
            const FontFace& f = letter < 128 ? *face.face : *symbols.face;
            advances.push_back(f.advance(letter));
            total += advances.back();
        }
        const double gaps = static_cast<double>(text.size()) - 1.0;
        double tracking = CAPTION_TRACKING * s;
        if (gaps > 0 && total + tracking * gaps > size.width()) tracking = std::max(0.0, (size.width() - total) / gaps);
        double x = (size.width() - total - tracking * std::max(0.0, gaps)) / 2.0;
        const double baseline = row * line_height + face.face->ascent();
        for (size_t k = 0; k < text.size(); ++k) {
            const char32_t letter = text[k];
            const bool symbol = letter >= 128;
            const FontFace& f = symbol ? *symbols.face : *face.face;
            f.draw(image, letter, QPointF(x, baseline), ink);
            if (overstrike || symbol) f.draw(image, letter, QPointF(x + 2, baseline), ink);
            x += advances[k] + tracking;
        }
    }
    const QSize final_size(std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(size.width()) / s))),
                           std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(size.height()) / s))));
    return resized(image, final_size, ResizeFilter::lanczos);
}

}  // namespace

QImage key_face_image(std::string_view background, bool pressed, bool enabled) {
    std::ostringstream key;
    key << "key|" << background << '|' << pressed << '|' << enabled;
    return _key_image_cache().get_or_make(key.str(), [&] { return _draw_key_face(background, pressed, enabled); });
}

QImage key_led_image(std::string_view background, std::string_view colour, bool lit, bool enabled) {
    std::ostringstream key;
    key << "led|" << background << '|' << colour << '|' << lit << '|' << enabled;
    return _key_image_cache().get_or_make(key.str(), [&] {
        QImage image = colour_image({LED_D + 2 * KEY_LED_PAD, LED_D + 2 * KEY_LED_PAD}, to_qcolor(background));
        composite_over(image, led_layer(LED_D, colour, lit, enabled, KEY_LED_PAD));
        return image;
    });
}

QImage caption_image(const std::vector<std::string>& lines, std::string_view colour, std::string_view background,
                     std::string_view family, double size_px, std::optional<int> columns, int line_count, bool bold) {
    std::ostringstream key;
    key << "caption|";
    for (const std::string& line : lines) key << line << '\n';
    key << '|' << colour << '|' << background << '|' << family << '|' << std::lround(size_px * 100) << '|'
        << (columns ? *columns : -1) << '|' << line_count << '|' << bold;
    return _key_image_cache().get_or_make(key.str(), [&] {
        return _draw_caption(lines, colour, background, family, size_px, columns, line_count, bold);
    });
}

std::string wrap_caption(std::string_view text, std::optional<int> width, int lines) {
    if (!width) return std::string(text);
    std::istringstream words_in{std::string(text)};
    std::vector<std::string> closed;
    std::string current;
    for (std::string word; words_in >> word;) {
        const bool too_long = static_cast<int>(current.size() + 1 + word.size()) > *width;
        if (!current.empty() && too_long && static_cast<int>(closed.size()) < lines - 1) {
            closed.push_back(current);
            current = word;
        } else {
            current = current.empty() ? word : current + " " + word;
        }
    }
    closed.push_back(current);
    std::string result;
    for (size_t i = 0; i < closed.size(); ++i) result += (i ? "\n" : "") + closed[i];
    return result;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

size_t key_image_cache_size() { return _key_image_cache().size(); }
void clear_key_image_cache() { _key_image_cache().clear(); }

}  // namespace kx
