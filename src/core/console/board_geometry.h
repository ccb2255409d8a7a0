#pragma once
// Where the board stands on its canvas and what each square looks like: the board's side and edges in
// the two board views, the square under a point and the box of a square (the board turned or not), and
// the sizes the squares are drawn with (wood texture, piece image, move LED).
//
// Canvas coordinates are pixels with the origin at the top-left corner; edges are fractions. Squares
// are the rules library's (a1 = 0 ... h8 = 63). Pure functions; any thread.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/chess/types.h"

namespace kx {

enum class BoardView { standard, maximized };

// The space each view leaves around the board, and where it puts the board; an edge without a value
// centres the board on that axis.
struct ViewGeometry {
    std::string_view name;
    double margin;  // the board's side is min(width, height) less this
    std::optional<double> left;
    std::optional<double> top;
};

inline constexpr std::array<ViewGeometry, 2> BOARD_VIEW_GEOMETRY{{
    {"STANDARD", 52.0, std::nullopt, std::nullopt},
    {"MAXIMIZED", 30.0, 26.0, 2.0},
}};
// The museum screen standing at the board's left never pushes the board closer to the edge than this.
inline constexpr double MUSEUM_MIN_LEFT = 26.0;
inline constexpr int MIN_PIECE_IMAGE = 48;
inline constexpr double PIECE_IMAGE_SHARE = 0.98;
inline constexpr int MIN_LED_DIAMETER = 6;
inline constexpr double LED_DIAMETER_SHARE = 0.1;
inline constexpr int TEXTURE_VARIANTS = 7;

// "STANDARD" or "MAXIMIZED"; nothing for anything else.
[[nodiscard]] std::optional<BoardView> board_view_from_name(std::string_view name);

struct CanvasPoint {
    double x = 0;
    double y = 0;
    bool operator==(const CanvasPoint&) const = default;
};

struct SquareBox {
    double x = 0;
    double y = 0;
    double side = 0;
};

struct BoardGeometry {
    double left = 0;
    double top = 0;
    double side = 0;  // 0 or less: no board (nothing drawn, no clicks)
    bool flipped = false;

    [[nodiscard]] bool has_board() const { return side > 0; }
    [[nodiscard]] double square_size() const { return side / 8; }
    [[nodiscard]] double right() const { return left + side; }
    [[nodiscard]] double bottom() const { return top + side; }

    // The square shown in screen column `column` (0 = left) and row `row` (0 = top), both 0..7.
    [[nodiscard]] chess::Square square_at_cell(int column, int row) const;
    [[nodiscard]] int column_of(chess::Square square) const;
    [[nodiscard]] int row_of(chess::Square square) const;
    // The square under a point; nothing off the board or without a board.
    [[nodiscard]] std::optional<chess::Square> square_at(CanvasPoint point) const;
    [[nodiscard]] SquareBox square_box(chess::Square square) const;
    [[nodiscard]] CanvasPoint square_centre(chess::Square square) const;
    // The four corner points of a square, each rounded to whole pixels (halves to even).
    [[nodiscard]] std::array<CanvasPoint, 4> square_corners(chess::Square square) const;
};

// The board on a canvas of `width` x `height`. `museum_width` is the width of the museum screen when it
// stands at the board's left (it moves the board right in the standard view only).
[[nodiscard]] BoardGeometry board_geometry(double width, double height, BoardView view, bool flipped,
                                           std::optional<double> museum_width = std::nullopt);

// Light when the file index (a = 0) plus the rank number (1..8) is even.
[[nodiscard]] bool is_light_square(chess::Square square);
// The side of a square's wood texture: one pixel more than the square, so no seams show.
[[nodiscard]] int texture_size(double square_size);
// Which of the TEXTURE_VARIANTS a square's wood shows: (file index x 3 + rank number) mod 7.
[[nodiscard]] int texture_variant(chess::Square square);
[[nodiscard]] int piece_image_size(double square_size);
[[nodiscard]] int led_diameter(double square_size);

// The squares a coach's move lights: from, to and every square on the straight line between them
// (rank, file or diagonal), in order from `from`; only the two ends for any other move (a knight's).
[[nodiscard]] std::vector<chess::Square> line_squares(chess::Square from, chess::Square to);

}  // namespace kx
