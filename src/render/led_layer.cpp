#include "render/led_layer.h"

#include <algorithm>
#include <cmath>

#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

std::string hot_centre(std::string_view colour) {
    const QColor c = to_qcolor(colour);
    return to_hex(QColor(c.red(), std::min(255, c.green() + 70), std::min(255, c.blue() + 50)));
}

namespace {

// A disc with an outline laid inside its edge, as the lens is drawn.
void _lens(QImage& image, QPointF centre, double r, const QColor& fill, const QColor& outline, double width) {
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    fill_ellipse(image, box, outline);
    fill_ellipse(image, box.adjusted(width, width, -width, -width), fill);
}

QRectF _relative_box(QPointF centre, double r, double left, double top, double right, double bottom) {
    return QRectF(QPointF(centre.x() + left * r, centre.y() + top * r),
                  QPointF(centre.x() + right * r, centre.y() + bottom * r));
}

}  // namespace

QImage led_layer(double diameter, std::string_view colour, bool lit, bool enabled, std::optional<int> pad,
                 double glow) {
    constexpr int s = LED_SUPERSAMPLE;
    diameter = std::max(1.0, diameter);
    const int p = pad.value_or(std::max(7, static_cast<int>(std::nearbyint(diameter * 1.2))));
    const int side = static_cast<int>(std::lround((diameter + 2 * p) * s));
    const QPointF centre(side / 2.0, side / 2.0);
    const double r = diameter * s / 2.0;
    QImage image = colour_image({side, side});

    if (lit && enabled) {
        QImage glow_mask = grey_image({side, side});
        const double g = 2.2 * r;
        fill_ellipse(glow_mask, QRectF(centre.x() - g, centre.y() - g, 2 * g, 2 * g),
                     grey_level(std::clamp(static_cast<int>(170 * glow), 0, 255)));
        glow_mask = gaussian_blur(glow_mask, std::max(1.6 * s, 0.5 * r));
        composite_colour(image, to_qcolor(colour), glow_mask);
        _lens(image, centre, r, to_qcolor(colour), to_qcolor(LED_OUTLINE_LIT), std::max(1.0, std::nearbyint(0.12 * r)));
        const double hot = 0.55 * r;
        fill_ellipse(image, QRectF(centre.x() - hot, centre.y() - hot, 2 * hot, 2 * hot),
                     to_qcolor(hot_centre(colour)));
        fill_ellipse(image, _relative_box(centre, r, -0.5, -0.65, -0.05, -0.2), to_qcolor(LED_SHINE_LIT));
    } else {
        _lens(image, centre, r, to_qcolor(enabled ? LED_LENS_OFF : LED_LENS_DISABLED), to_qcolor(LED_OUTLINE_OFF), 1.0);
        fill_ellipse(image, _relative_box(centre, r, -0.45, -0.6, -0.05, -0.2),
                     to_qcolor(enabled ? LED_SHINE_OFF : LED_SHINE_DISABLED));
    }
    return reduced(image, s);
}

}  // namespace kx
