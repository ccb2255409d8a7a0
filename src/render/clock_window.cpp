#include "render/clock_window.h"

#include <QPainter>
#include <algorithm>
#include <string>
#include <tuple>

#include "core/base/rounding.h"
#include "render/bounded_cache.h"
#include "render/clock_display.h"
#include "render/display_frame.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx::clock_window {

namespace {

using Key = std::tuple<std::string, std::string, int, int, int, std::string, std::string, std::string>;

BoundedCache<Key, Face>& _cache() {
    static BoundedCache<Key, Face> cache(CACHE_SIZE);
    return cache;
}

Face _draw(std::string_view white, std::string_view black, QSize size, double scale, std::string_view palette,
           std::string_view panel) {
    const GlassArea area = inner_size(size);
    QImage sheet = colour_image(area.size, to_qcolor(GLASS));
    const QImage white_display = clock_display::render(white, scale, palette, GLASS, false);
    const QImage black_display = clock_display::render(black, scale, palette, GLASS, false);

    const int mx = nearest_int(MARGIN_X * scale), my = nearest_int(MARGIN_Y * scale), gap = nearest_int(GAP * scale);
    const int display_w = white_display.width(), display_h = white_display.height();
    const int x = std::max(mx, area.size.width() - mx - display_w);
    const int white_top = my + nearest_int(ROWS_TOP * scale);
    const int black_top = white_top + display_h + gap;
    {
        QPainter painter(&sheet);
        painter.drawImage(x, white_top, white_display);
        painter.drawImage(x, black_top, black_display);
    }

    const QPoint inset(area.inset, area.inset);
    Face face;
    face.points.title = QPoint(mx, my) + inset;
    face.points.info = QPoint(mx, area.size.height() - my) + inset;
    face.points.white = QPoint(mx, white_top + display_h / 2) + inset;
    face.points.black = QPoint(mx, black_top + display_h / 2) + inset;
    face.image = glass(size, sheet, panel);
    return face;
}

}  // namespace

int glass_height(double scale) {
    return nearest_int((MARGIN_Y + TITLE_H + 4 + 2 * clock_display::HEIGHT + GAP + 6 + INFO_H + MARGIN_Y) * scale);
}

int height_for(double scale) {
    const int glass_h = glass_height(scale);
    // The inset depends on the height being sought, so it is taken from an estimate with the
    // largest inset, 7 on each side. At scale 0.5 the glass is 73, the estimate 87 and the inset
    // 5, giving 83.
    return glass_h + 2 * inset_for(QSize(MIN_SIZE.width(), glass_h + 14));
}

Face render(std::string_view white, std::string_view black, QSize size, double scale, std::string_view palette,
            std::string_view panel) {
    size = size.expandedTo(MIN_SIZE);
    scale = std::max(0.01, scale);
    const Key key{std::string(white),        std::string(black),   size.width(),       size.height(),
                  nearest_int(scale * 1000), std::string(palette), std::string(panel), tint().value_or("")};
    return _cache().get_or_make(key, [&] { return _draw(white, black, size, scale, palette, panel); });
}

size_t cache_size() { return _cache().size(); }

}  // namespace kx::clock_window
