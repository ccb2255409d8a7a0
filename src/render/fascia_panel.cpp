#include "render/fascia_panel.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "render/bounded_cache.h"
#include "render/display_frame.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

BoundedCache<std::string, QImage>& _fascia_cache() {
    static BoundedCache<std::string, QImage> cache(FASCIA_CACHE_SIZE, Eviction::oldest_stored);
    return cache;
}

void _fill_row(QImage& image, int y, std::string_view colour) {
    if (y < 0 || y >= image.height()) return;
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(row, row + image.width(), to_qcolor(colour).rgb());
}

}  // namespace

QImage render(int width, int height, std::string_view panel) {
    width = std::max(8, width);
    height = std::max(8, height);
    std::ostringstream key;
    key << "strip|" << width << '|' << height << '|' << panel;
    return _fascia_cache().get_or_make(key.str(), [&] {
        QImage image = vertical_gradient({width, height}, to_qcolor(shade(panel, 1.06)), to_qcolor(shade(panel, 0.93)));
        _fill_row(image, 0, shade(panel, 1.32));
        _fill_row(image, 1, shade(panel, 1.12));
        _fill_row(image, height - 3, shade(panel, 0.78));
        _fill_row(image, height - 2, shade(panel, 0.62));
        _fill_row(image, height - 1, shade(panel, 0.45));
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    });
}

QImage deck_strip(int width, int height, std::string_view deck, std::string_view fascia) {
    width = std::max(8, width);
    height = std::max(4, height);
    std::ostringstream key;
    key << "deck|" << width << '|' << height << '|' << deck << '|' << fascia;
    return _fascia_cache().get_or_make(key.str(), [&] {
        QImage image = colour_image({width, height}, to_qcolor(deck));
        _fill_row(image, 0, mix(deck, fascia, 0.75));
        _fill_row(image, 1, mix(deck, fascia, 0.35));
        const int fade_rows = height - 2;
        for (int k = 0; k < fade_rows; ++k) {
            const double t = static_cast<double>(k) / std::max(1, fade_rows - 1);
            _fill_row(image, 2 + k, shade(deck, 0.72 + 0.28 * std::pow(t, 0.7)));
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    });
}

std::pair<std::string, std::string> groove_colours(std::string_view panel) {
    return {shade(panel, 0.86), shade(panel, 1.08)};
}

QImage status_window(QSize size, std::string_view panel) {
    size = size.expandedTo(QSize(20, 12));
    std::ostringstream key;
    key << "status|" << size.width() << 'x' << size.height() << '|' << panel << '|' << tint().value_or("");
    return _fascia_cache().get_or_make(key.str(), [&] {
        const QImage pane = colour_image(inner_size(size).size, to_qcolor(FASCIA_GLASS));
        return glass(size, pane, panel, STATUS_GLASS_DEPTH);
    });
}

size_t fascia_cache_size() { return _fascia_cache().size(); }

}  // namespace kx
