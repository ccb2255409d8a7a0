#pragma once
// The image operations every instrument is drawn with: resampling, blurs, rank filters, compositing
// through grey masks, gradients and antialiased shapes.
//
// Image kinds used throughout render/:
//   colour images  QImage::Format_ARGB32_Premultiplied (opaque RGB32 images are accepted too, and stay RGB32)
//   grey images    QImage::Format_Grayscale8: masks and opacities, 0 = nothing, 255 = full
// Coordinates are in pixel edges: the pixel (x, y) covers [x, x + 1) x [y, y + 1), so a rectangle from
// 0 to width covers the whole width. Every function is reentrant and touches no global state; any
// thread may call them on images it owns.

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <vector>

namespace kx {

enum class ResizeFilter {
    lanczos,  // windowed sinc, 3 lobes: the reduction every supersampled picture goes through
    bicubic,  // Catmull-Rom (a = -0.5)
    nearest,  // the source pixel under each target pixel's centre
};

// New empty images: transparent colour, or a grey image at `level`.
[[nodiscard]] QImage colour_image(QSize size, const QColor& fill = Qt::transparent);
[[nodiscard]] QImage grey_image(QSize size, int level = 0);

// `image` resampled to `size` (each side at least 1). Colour images are filtered premultiplied, so
// transparent pixels do not bleed their colour into edges. The output has the input's kind.
[[nodiscard]] QImage resized(const QImage& image, QSize size, ResizeFilter filter = ResizeFilter::lanczos);

// The weights with which `resized` makes each of `target` pixels along one axis from `source` pixels
// (start, start + 1, ...); for callers that resample something known to be separable without drawing it.
struct AxisTaps {
    int start = 0;
    std::vector<float> weights;
};
[[nodiscard]] std::vector<AxisTaps> resample_taps(int source, int target, ResizeFilter filter = ResizeFilter::lanczos);
// Shrinks a picture drawn at `scale` times its size: each side divided by scale and rounded, at least 1.
[[nodiscard]] QImage reduced(const QImage& image, int scale);

// Gaussian blur whose radius is the kernel's standard deviation; pixels beyond the edge repeat the
// edge. A radius below 0.05 returns the image unchanged. From a radius of 16 the blur runs on a
// reduced copy, within a level or two of the direct result and in time that no longer grows with it.
[[nodiscard]] QImage gaussian_blur(const QImage& image, double radius);

// The smallest / largest value in the size x size square around each pixel (size odd, >= 1; an even
// size is raised to the next odd one). Edges repeat.
[[nodiscard]] QImage min_filter(const QImage& image, int size);
[[nodiscard]] QImage max_filter(const QImage& image, int size);

// Grey level arithmetic, in place: multiply by another grey image of the same size (clipping one
// shape to another), or by a factor (levels truncated, then clamped to 0..255).
void multiply(QImage& grey, const QImage& other);
void scale_levels(QImage& grey, double factor);

// `colour` laid over `target` at `at` with the opacity mask (times the colour's own alpha).
void composite_colour(QImage& target, const QColor& colour, const QImage& mask, QPoint at = {});
// `image` laid over `target` at `at` with normal alpha blending.
void composite_over(QImage& target, const QImage& image, QPoint at = {});
// `image` replaces `target` at `at` in proportion to the mask: target = image * m + target * (1 - m).
void paste_through(QImage& target, const QImage& image, const QImage& mask, QPoint at = {});
// Multiplies a colour image's alpha (and so its premultiplied colour) by the mask.
void multiply_alpha(QImage& colour, const QImage& mask);

// A linear gradient filling the whole image, from `from` at the line's start to `to` at its end;
// beyond the ends it holds the end colours.
[[nodiscard]] QImage linear_gradient(QSize size, QLineF line, const QColor& from, const QColor& to);
[[nodiscard]] QImage vertical_gradient(QSize size, const QColor& top, const QColor& bottom);
// Grey counterparts: levels from `from` to `to`.
[[nodiscard]] QImage grey_linear_gradient(QSize size, QLineF line, int from, int to);

// Antialiased shapes on a colour or grey image (for a grey image the colour's grey level is used, so
// pass QColor(level, level, level)). An outline is centred on the shape's edge.
void fill_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QColor& colour);
void outline_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QColor& colour, double width);
void fill_ellipse(QImage& target, const QRectF& box, const QColor& colour);
void outline_ellipse(QImage& target, const QRectF& box, const QColor& colour, double width);
void fill_polygon(QImage& target, const QPolygonF& polygon, const QColor& colour);
void draw_line(QImage& target, QLineF line, const QColor& colour, double width);
// Fills with an image as the paint (a gradient picture, a texture) instead of a plain colour.
void fill_rounded_rectangle(QImage& target, const QRectF& box, double radius, const QImage& paint);

[[nodiscard]] inline QColor grey_level(int level) { return QColor(level, level, level); }

}  // namespace kx
