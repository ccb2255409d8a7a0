#include "render/move_led.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "render/bounded_cache.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

using LedKey = std::tuple<int, double, double, bool>;

BoundedCache<LedKey, QImage>& _move_led_cache() {
    static BoundedCache<LedKey, QImage> cache(MOVE_LED_CACHE_SIZE);
    return cache;
}

QRectF _disc(QPointF centre, double radius) {
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

}  // namespace

const LedLevel* find_led_level(std::string_view name) {
    for (const LedLevel& level : LED_LEVELS)
        if (level.name == name) return &level;
    return nullptr;
}

QImage render_move_led(int diameter, double scale, double glow, bool green) {
    constexpr int s = MOVE_LED_SUPERSAMPLE;
    diameter = std::max(1, diameter);
    const double r = diameter * s / 2.0;
    const int margin = static_cast<int>(std::nearbyint(1.6 * r));
    const int side = static_cast<int>(2 * r + 2 * margin);
    const QPointF centre(side / 2.0, side / 2.0);

    std::string lens(green ? GREEN_LED_LENS : RED_LED_LENS);
    std::string core(green ? GREEN_LED_CORE : RED_LED_CORE);
    if (scale < 1.0) lens = shade(lens, scale), core = shade(core, scale);

    QImage image = colour_image({side, side});
    QImage halo = grey_image({side, side});
    const int level = static_cast<int>((green ? 150 : 120) * glow);
    fill_ellipse(halo, _disc(centre, r * (green ? 1.5 : 1.35)), grey_level(std::clamp(level, 0, 255)));
    halo = gaussian_blur(halo, std::max(4.0, 0.35 * r));
    composite_colour(image, to_qcolor(lens), halo);
    fill_ellipse(image, _disc(centre, r), to_qcolor(lens));
    fill_ellipse(image,
                 QRectF(QPointF(centre.x() - 0.5 * r, centre.y() - 0.55 * r),
                        QPointF(centre.x() + 0.3 * r, centre.y() + 0.25 * r)),
                 to_qcolor(core));
    return resized(image, {side / s, side / s}, ResizeFilter::lanczos);
}

QImage move_led_image(int diameter, const LedLevel& level, bool green) {
    const LedKey key{diameter, level.scale, level.glow, green};
    return _move_led_cache().get_or_make(key,
                                         [&] { return render_move_led(diameter, level.scale, level.glow, green); });
}

void clear_move_led_cache() { _move_led_cache().clear(); }

}  // namespace kx
