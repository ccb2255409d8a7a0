#include "core/console/board_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx {

using chess::Square;

std::optional<BoardView> board_view_from_name(std::string_view name) {
    for (size_t i = 0; i < BOARD_VIEW_GEOMETRY.size(); ++i)
        if (BOARD_VIEW_GEOMETRY[i].name == name) return static_cast<BoardView>(i);
    return std::nullopt;
}

BoardGeometry board_geometry(double width, double height, BoardView view, bool flipped,
                             std::optional<double> museum_width) {
    const ViewGeometry& g = BOARD_VIEW_GEOMETRY[static_cast<size_t>(view)];
    BoardGeometry board;
    board.flipped = flipped;
    board.side = std::min(width - g.margin, height - g.margin);
    if (g.left)
        board.left = *g.left;
    else if (museum_width)
        board.left = std::max(MUSEUM_MIN_LEFT, (width + *museum_width - board.side) / 2 - *museum_width);
    else
        board.left = (width - board.side) / 2;
    board.top = g.top ? *g.top : (height - board.side) / 2;
    return board;
}

Square BoardGeometry::square_at_cell(int column, int row) const {
    return flipped ? chess::make_square(7 - column, row) : chess::make_square(column, 7 - row);
}

int BoardGeometry::column_of(Square square) const {
    return flipped ? 7 - chess::file_of(square) : chess::file_of(square);
}

int BoardGeometry::row_of(Square square) const { return flipped ? chess::rank_of(square) : 7 - chess::rank_of(square); }

std::optional<Square> BoardGeometry::square_at(CanvasPoint point) const {
    if (!has_board()) return std::nullopt;
    const double column = std::floor((point.x - left) / square_size());
    const double row = std::floor((point.y - top) / square_size());
    if (column < 0 || column > 7 || row < 0 || row > 7) return std::nullopt;
    return square_at_cell(static_cast<int>(column), static_cast<int>(row));
}

SquareBox BoardGeometry::square_box(Square square) const {
    const double size = square_size();
    return {left + column_of(square) * size, top + row_of(square) * size, size};
}

CanvasPoint BoardGeometry::square_centre(Square square) const {
    const SquareBox box = square_box(square);
    return {box.x + box.side / 2, box.y + box.side / 2};
}

std::array<CanvasPoint, 4> BoardGeometry::square_corners(Square square) const {
    const SquareBox box = square_box(square);
    const double x0 = std::nearbyint(box.x), y0 = std::nearbyint(box.y);
    const double x1 = std::nearbyint(box.x + box.side), y1 = std::nearbyint(box.y + box.side);
    return {{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}};
}

bool is_light_square(Square square) { return (chess::file_of(square) + chess::rank_of(square) + 1) % 2 == 0; }

int texture_size(double square_size) { return std::max(1, static_cast<int>(std::ceil(square_size)) + 1); }

int texture_variant(Square square) {
    return (chess::file_of(square) * 3 + chess::rank_of(square) + 1) % TEXTURE_VARIANTS;
}

int piece_image_size(double square_size) {
    return std::max(MIN_PIECE_IMAGE, static_cast<int>(square_size * PIECE_IMAGE_SHARE));
}

int led_diameter(double square_size) {
    return std::max(MIN_LED_DIAMETER, static_cast<int>(std::nearbyint(square_size * LED_DIAMETER_SHARE)));
}

std::vector<Square> line_squares(Square from, Square to) {
    const int df = chess::file_of(to) - chess::file_of(from);
    const int dr = chess::rank_of(to) - chess::rank_of(from);
    const bool straight = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
    if (!straight) return {from, to};
    const int steps = std::max(std::abs(df), std::abs(dr));
    const int step_file = (df > 0) - (df < 0), step_rank = (dr > 0) - (dr < 0);
    std::vector<Square> squares;
    for (int i = 0; i <= steps; ++i)
        squares.push_back(
            chess::make_square(chess::file_of(from) + i * step_file, chess::rank_of(from) + i * step_rank));
    return squares;
}

}  // namespace kx
