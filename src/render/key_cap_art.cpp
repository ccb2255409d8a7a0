#include "render/key_cap_art.h"

#include <memory>
#include <sstream>
#include <tuple>

#include "core/base/rounding.h"
#include "render/bounded_cache.h"
#include "render/font_face.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

constexpr size_t LEGEND_FACE_CACHE_SIZE = 16;

std::shared_ptr<FontFace> _legend_face(const std::filesystem::path& file, int pixel_size) {
    static BoundedCache<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces(LEGEND_FACE_CACHE_SIZE);
    return faces.get_or_make({file.string(), pixel_size}, [&] {
        auto face = FontFace::from_file(file, pixel_size);
        return face ? face : FontFace::default_face(pixel_size);
    });
}

struct ArrowSize {
    int width = 0, height = 0, gap = 0;
};

ArrowSize _arrow_size(double cap_height, double scale_times_s) {
    ArrowSize a;
    a.height = std::max(4, nearest_int(0.34 * cap_height));
    a.width = std::max(3, nearest_int(0.8 * a.height));
    a.gap = std::max(3, nearest_int(5 * scale_times_s));
    return a;
}

QImage _draw(const KeyCapLook& look, int width, int height, CapState state) {
    constexpr double s = CAP_SUPERSAMPLE;
    const double fd = std::max(2, nearest_int(2 * look.scale)) * s;
    const QSize size(static_cast<int>(width * s + 6 * s), static_cast<int>(height * s + fd + 6 * s));
    const double x0 = 3 * s, y0 = 3 * s, x1 = x0 + width * s, h = height * s;
    const double R = nearest_int(4 * look.scale * s);
    const bool enabled = state != CapState::disabled;
    const bool pressed = state == CapState::pressed;
    const double yc = y0 + (pressed ? fd - s : 0.0);
    const std::string& cap = look.cap_colour;
    const auto box = [](double a, double b, double c, double d) { return QRectF(QPointF(a, b), QPointF(c, d)); };

    QImage image = colour_image(size, to_qcolor(look.background));
    const double d = pressed ? s / 2 : fd;
    QImage shadow = grey_image(size);
    fill_rounded_rectangle(shadow, box(x0 + s, y0 + fd + d, x1 - s, y0 + h + fd + d), R, grey_level(pressed ? 45 : 95));
    composite_colour(image, Qt::black, gaussian_blur(shadow, pressed ? 0.6 * s : 1.1 * s));

    fill_rounded_rectangle(image, box(x0, yc + h / 2, x1, y0 + h + fd), R,
                           vertical_gradient(size, to_qcolor(shade(cap, enabled ? 0.5 : 0.45)),
                                             to_qcolor(shade(cap, enabled ? 0.28 : 0.3))));
    draw_line(image, QLineF(x0 + R, y0 + h + fd - s / 2, x1 - R, y0 + h + fd - s / 2), to_qcolor(shade(cap, 0.9)),
              s / 2);

    const double face_factor = state == CapState::disabled ? 0.85
                               : pressed                   ? 0.82
                               : state == CapState::hover  ? 1.12
                                                           : 1.0;
    fill_rounded_rectangle(image, box(x0, yc, x1, yc + h), R, to_qcolor(shade(cap, face_factor)));
    outline_rounded_rectangle(image, box(x0, yc, x1, yc + h), R, to_qcolor(shade(cap, 0.3)), s / 2);
    draw_line(image, QLineF(x0 + R, yc + s / 2 + 1, x1 - R, yc + s / 2 + 1),
              to_qcolor(shade(cap, enabled ? 1.55 : 1.2)), s / 2);

    const auto face = _legend_face(look.font_file, std::max(8, nearest_int(12 * look.scale * s)));
    const std::u32string legend = to_u32(look.text);
    const QRect ink = face->ink_box(legend);
    const QColor ink_colour = to_qcolor(enabled ? look.legend_colour : shade(look.legend_colour, 0.5));
    const ArrowSize arrow = _arrow_size(h, look.scale * s);
    const bool has_arrow = look.arrow != CapArrow::none;
    const double content = ink.width() + (has_arrow ? arrow.width + arrow.gap : 0);
    double left = (size.width() - content) / 2.0;
    const double middle = yc + h / 2;
    if (look.arrow == CapArrow::left) {
        fill_polygon(image,
                     QPolygonF({QPointF(left, middle), QPointF(left + arrow.width, middle - arrow.height / 2.0),
                                QPointF(left + arrow.width, middle + arrow.height / 2.0)}),
                     ink_colour);
        left += arrow.width + arrow.gap;
    }
    if (!legend.empty()) {
        const double baseline = middle - (ink.top() + ink.height() / 2.0);
        face->draw(image, legend, QPointF(left - ink.left(), baseline), ink_colour);
    }
    if (look.arrow == CapArrow::right) {
        const double a = left + ink.width() + arrow.gap;
        fill_polygon(image,
                     QPolygonF({QPointF(a + arrow.width, middle), QPointF(a, middle - arrow.height / 2.0),
                                QPointF(a, middle + arrow.height / 2.0)}),
                     ink_colour);
    }
    return reduced(image, CAP_SUPERSAMPLE);
}

}  // namespace

int key_cap_width(const KeyCapLook& look, int height, int minimum_width) {
    const auto face = _legend_face(look.font_file, std::max(8, nearest_int(12 * look.scale)));
    int width = face->ink_box(to_u32(look.text)).width() + nearest_int(24 * look.scale);
    if (look.arrow != CapArrow::none) {
        const ArrowSize arrow = _arrow_size(height, look.scale);
        width += arrow.width + arrow.gap;
    }
    return std::max(width, minimum_width);
}

QImage key_cap_image(const KeyCapLook& look, int width, int height, CapState state) {
    static BoundedCache<std::string, QImage> cache(CAP_IMAGE_CACHE_SIZE);
    std::ostringstream key;
    key.precision(3);
    key << "cap|" << look.text << '|' << look.font_file.string() << '|' << look.cap_colour << '|' << look.legend_colour
        << '|' << look.background << '|' << width << '|' << height << '|' << static_cast<int>(state) << '|'
        << std::fixed << look.scale << '|' << static_cast<int>(look.arrow);
    return cache.get_or_make(key.str(), [&] { return _draw(look, width, height, state); });
}

}  // namespace kx
