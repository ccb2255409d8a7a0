#include "render/scrollbar_art.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <string>
#include <tuple>

#include "render/bounded_cache.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

struct ThumbColours {
    std::string_view left, right, top_edge;
    int shine;
};

constexpr ThumbColours NORMAL_THUMB{"#3F424A", "#101114", "#7C828B", 120};
constexpr ThumbColours HOVER_THUMB{"#4C5058", "#1B1D21", "#7C828B", 120};
constexpr ThumbColours PRESSED_THUMB{"#2E3136", "#141517", "#5C6067", 60};
constexpr std::string_view THUMB_OUTLINE = "#0A0B0D";
constexpr int SHADOW_LEVEL = 110;

using Key = std::tuple<bool, int, int, std::string, int>;  // (is thumb, width, height, panel, state)

BoundedCache<Key, QImage>& _scrollbar_cache() {
    static BoundedCache<Key, QImage> cache(SCROLLBAR_IMAGE_CACHE_SIZE);
    return cache;
}

// A box from (x0, y0) to (x1, y1) that never turns inside out: its far corner stays at its near one.
QRectF _clamped_box(double x0, double y0, double x1, double y1) {
    return QRectF(QPointF(x0, y0), QPointF(std::max(x0, x1), std::max(y0, y1)));
}

QImage _draw_channel(QSize size, std::string_view panel) {
    constexpr double s = SCROLLBAR_SUPERSAMPLE;
    const double W = size.width() * s, H = size.height() * s;
    QImage image = colour_image(size * SCROLLBAR_SUPERSAMPLE, to_qcolor(panel));
    const QRectF outer = _clamped_box(s, s, W - s, H - s);
    fill_rounded_rectangle(image, outer, W / 2 - s, to_qcolor(shade(panel, 0.55)));
    outline_rounded_rectangle(image, outer, W / 2 - s, to_qcolor(shade(panel, 0.35)), s);
    outline_rounded_rectangle(image, _clamped_box(2 * s, 2 * s, W - 2 * s, H - 2 * s), std::max(1.0, W / 2 - 2 * s),
                              to_qcolor(shade(panel, 0.45)), 1);
    return reduced(image, SCROLLBAR_SUPERSAMPLE).convertToFormat(QImage::Format_RGB32);
}

QImage _draw_thumb(QSize size, ThumbState state) {
    constexpr double s = SCROLLBAR_SUPERSAMPLE;
    const ThumbColours& colours = state == ThumbState::pressed ? PRESSED_THUMB
                                  : state == ThumbState::hover ? HOVER_THUMB
                                                               : NORMAL_THUMB;
    const QSize work = size * SCROLLBAR_SUPERSAMPLE;
    const double W = work.width(), H = work.height();
    const double R = std::max(1.0, std::min(W / 2 - s, (H - 3 * s) / 2));
    QImage image = colour_image(work);

    QImage shadow = grey_image(work);
    fill_rounded_rectangle(shadow, _clamped_box(1.5 * s, 2 * s, W - 0.5 * s, H - 0.5 * s), R, grey_level(SHADOW_LEVEL));
    composite_colour(image, Qt::black, gaussian_blur(shadow, 1.1 * s));

    const QRectF body = _clamped_box(s, s, W - 1.5 * s, H - 2 * s);
    fill_rounded_rectangle(image, body, R,
                           linear_gradient(work, QLineF(body.left(), 0, body.right(), 0), to_qcolor(colours.left),
                                           to_qcolor(colours.right)));
    outline_rounded_rectangle(image, body, R, to_qcolor(THUMB_OUTLINE), 1);

    QImage shine = grey_image(work);
    fill_rounded_rectangle(shine, _clamped_box(2.2 * s, 3 * s, 3.6 * s, H - 4 * s),
                           std::min(0.7 * s, std::max(0.0, (H - 7 * s) / 2)), grey_level(colours.shine));
    QImage body_mask = grey_image(work);
    fill_rounded_rectangle(body_mask, body, R, grey_level(255));
    multiply(shine, body_mask);
    composite_colour(image, Qt::white, gaussian_blur(shine, 0.4 * s));

    const double from = 2 * s + 0.6 * R, to = W - 1.5 * s - 0.6 * R;
    if (to > from) draw_line(image, QLineF(from, 1.6 * s, to, 1.6 * s), to_qcolor(colours.top_edge), 1);
    return reduced(image, SCROLLBAR_SUPERSAMPLE);
}

}  // namespace

QImage channel_image(QSize size, std::string_view panel) {
    size = size.expandedTo(QSize(1, 1));
    const Key key{false, size.width(), size.height(), std::string(panel), 0};
    return _scrollbar_cache().get_or_make(key, [&] { return _draw_channel(size, panel); });
}

QImage thumb_image(QSize size, std::string_view panel, ThumbState state) {
    size = size.expandedTo(QSize(1, 1));
    const Key key{true, size.width(), size.height(), std::string(panel), static_cast<int>(state)};
    return _scrollbar_cache().get_or_make(key, [&] { return _draw_thumb(size, state); });
}

size_t scrollbar_image_cache_size() { return _scrollbar_cache().size(); }

}  // namespace kx
