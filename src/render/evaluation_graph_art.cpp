#include "render/evaluation_graph_art.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "render/lcd_display.h"
#include "render/palette.h"

namespace kx::evaluation_graph_art {

namespace {

inline constexpr int MARGIN_DOTS = 1;
inline constexpr double GHOST_ALPHA = 0.35;
inline constexpr double MIDDLE_ALPHA = 0.5;
inline constexpr double CURSOR_ALPHA = 0.3;
inline constexpr int MIN_SIDE = 8;

struct Grid {
    int columns = 1;
    int rows = MIN_ROWS;
    double pitch = DOT_PITCH;
    double x0 = 0, y0 = 0;
};

Grid _grid(QSize size, double pitch) {
    Grid grid;
    grid.pitch = std::max(1.0, pitch);
    grid.columns = std::max(1, static_cast<int>((size.width() - 2 * MARGIN_DOTS * grid.pitch) / grid.pitch));
    int rows = static_cast<int>((size.height() - 2 * MARGIN_DOTS * grid.pitch) / grid.pitch);
    if (rows < MIN_ROWS) {
        // A low strip keeps its rows with smaller dots.
        rows = MIN_ROWS;
        grid.pitch = std::max(1.0, size.height() / static_cast<double>(MIN_ROWS + 2 * MARGIN_DOTS));
        grid.columns = std::max(1, static_cast<int>((size.width() - 2 * MARGIN_DOTS * grid.pitch) / grid.pitch));
    }
    grid.rows = rows % 2 == 0 ? rows - 1 : rows;  // a middle row for level
    grid.x0 = (size.width() - grid.columns * grid.pitch) / 2.0;
    grid.y0 = (size.height() - grid.rows * grid.pitch) / 2.0;
    return grid;
}

// The columns of a position: several positions share one when the game is longer than the strip.
std::pair<int, int> _columns_of(int position, int positions, int columns) {
    const int first = position * columns / positions;
    return {first, std::max(first + 1, (position + 1) * columns / positions)};
}

QColor _with_alpha(std::string_view colour, double alpha) {
    QColor c = to_qcolor(colour);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

}  // namespace

QImage render(const GraphPicture& picture, QSize size, double pitch) {
    size = size.expandedTo(QSize(MIN_SIDE, MIN_SIDE));
    const lcd_display::LcdPalette& colours = lcd_display::lcd_palette(picture.palette);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient pane(0, 0, 0, size.height());
    pane.setColorAt(0, to_qcolor(colours.pane_top));
    pane.setColorAt(1, to_qcolor(colours.pane_bottom));
    painter.fillRect(image.rect(), pane);
    painter.setPen(to_qcolor(colours.edge));
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    painter.setPen(Qt::NoPen);

    const Grid grid = _grid(size, pitch);
    const double side = std::max(1.0, grid.pitch * DOT_FILL);
    const auto dot = [&](int column, int row, const QColor& colour) {
        painter.fillRect(QRectF(grid.x0 + column * grid.pitch, grid.y0 + row * grid.pitch, side, side), colour);
    };
    const int middle = grid.rows / 2;
    const int reach = middle - 1;  // the top and bottom rows are the blunder marks'
    const QColor ghost = _with_alpha(colours.off, GHOST_ALPHA);
    const QColor lit = to_qcolor(colours.on);
    const QColor half = _with_alpha(colours.on, MIDDLE_ALPHA);
    const QColor cursor = _with_alpha(colours.on, CURSOR_ALPHA);
    for (int column = 0; column < grid.columns; ++column)
        for (int row = 0; row < grid.rows; ++row) dot(column, row, row == middle ? half : ghost);

    const int positions = static_cast<int>(picture.heights.size());
    if (positions == 0) return image;
    if (picture.shown && *picture.shown >= 0 && *picture.shown < positions) {
        const auto [first, last] = _columns_of(*picture.shown, positions, grid.columns);
        for (int column = first; column < last; ++column)
            for (int row = 0; row < grid.rows; ++row) dot(column, row, cursor);
    }
    for (int position = 0; position < positions; ++position) {
        const auto& height = picture.heights[static_cast<std::size_t>(position)];
        if (!height) continue;
        const int rows_lit = static_cast<int>(std::lround(std::clamp(*height, -1.0, 1.0) * reach));
        const auto [first, last] = _columns_of(position, positions, grid.columns);
        for (int column = first; column < last; ++column) {
            dot(column, middle, lit);
            for (int step = 1; step <= std::abs(rows_lit); ++step) dot(column, rows_lit > 0 ? middle - step : middle + step, lit);
        }
    }
    for (int position : picture.blunders) {
        if (position < 0 || position >= positions) continue;
        const auto [first, last] = _columns_of(position, positions, grid.columns);
        for (int column = first; column < last; ++column) {
            dot(column, 0, lit);
            dot(column, grid.rows - 1, lit);
        }
    }
    return image;
}

std::optional<int> position_at(QPoint point, QSize size, int positions, double pitch) {
    if (positions <= 0) return std::nullopt;
    const Grid grid = _grid(size.expandedTo(QSize(MIN_SIDE, MIN_SIDE)), pitch);
    const int column = static_cast<int>(std::floor((point.x() - grid.x0) / grid.pitch));
    if (column < 0 || column >= grid.columns) return std::nullopt;
    // The last position whose columns hold this one.
    for (int position = positions - 1; position >= 0; --position) {
        const auto [first, last] = _columns_of(position, positions, grid.columns);
        if (column >= first && column < last) return position;
    }
    return std::nullopt;
}

}  // namespace kx::evaluation_graph_art
