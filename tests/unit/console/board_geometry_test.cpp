#include "core/console/board_geometry.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace chess;

TEST(BoardGeometry, SideAndEdgesInBothViews) {
    const struct {
        double width, height;
        BoardView view;
        std::optional<double> museum;
        double left, top, side;
    } cases[] = {
        {1920, 1080, BoardView::standard, {}, 446, 26, 1028},
        {1080, 1920, BoardView::standard, {}, 26, 446, 1028},
        {1000, 700.5, BoardView::standard, {}, 175.75, 26, 648.5},
        {1920, 1080, BoardView::maximized, {}, 26, 2, 1050},
        // The museum at the left moves the board right, but never closer than 26 to the edge.
        {1920, 1080, BoardView::standard, 400, 246, 26, 1028},
        {1920, 1080, BoardView::standard, 1500, 26, 26, 1028},
        {1920, 1080, BoardView::maximized, 400, 26, 2, 1050},
    };
    for (const auto& c : cases) {
        const BoardGeometry g = board_geometry(c.width, c.height, c.view, false, c.museum);
        EXPECT_DOUBLE_EQ(g.left, c.left) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(g.top, c.top) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(g.side, c.side) << c.width << "x" << c.height;
    }
}

TEST(BoardGeometry, ACanvasWithoutRoomHasNoBoardAndNoSquares) {
    const struct {
        double width, height;
        BoardView view;
        bool board;
    } cases[] = {
        {52, 52, BoardView::standard, false}, {52, 900, BoardView::standard, false},
        {40, 40, BoardView::standard, false}, {0, 0, BoardView::standard, false},
        {53, 53, BoardView::standard, true},  {30, 30, BoardView::maximized, false},
        {31, 31, BoardView::maximized, true},
    };
    for (const auto& c : cases) {
        const BoardGeometry g = board_geometry(c.width, c.height, c.view, false);
        EXPECT_EQ(g.has_board(), c.board) << c.width << "x" << c.height;
        if (c.board) continue;
        for (double x = -5; x <= c.width + 5; x += 1)
            ASSERT_FALSE(g.square_at({x, x * c.height / std::max(1.0, c.width)})) << c.width << " at " << x;
    }
}

TEST(BoardGeometry, PointsMapToSquaresTurnedOrNot) {
    // 852 x 852: the board from 26 to 826, squares of 100.
    const BoardGeometry white = board_geometry(852, 852, BoardView::standard, false);
    const BoardGeometry black = board_geometry(852, 852, BoardView::standard, true);
    const struct {
        CanvasPoint point;
        std::optional<Square> unflipped, flipped;
    } cases[] = {
        {{26, 26}, A8, H1},
        {{825.9, 825.9}, H1, A8},
        {{26, 825.9}, A1, H8},  // bottom-left
        {{825.9, 26}, H8, A1},
        {{126, 726}, B1, G8},
        {{425.5, 475}, D4, E5},
        {{25.9, 100}, std::nullopt, std::nullopt},
        {{100, 25.9}, std::nullopt, std::nullopt},
        {{826, 100}, std::nullopt, std::nullopt},
        {{100, 826}, std::nullopt, std::nullopt},
        {{-400, -400}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(white.square_at(c.point), c.unflipped) << c.point.x << "," << c.point.y;
        EXPECT_EQ(black.square_at(c.point), c.flipped) << c.point.x << "," << c.point.y << " flipped";
    }
    for (const BoardGeometry& g : {white, black})
        for (int s = 0; s < 64; ++s) EXPECT_EQ(g.square_at(g.square_centre(Square(s))), Square(s)) << s;
}

TEST(BoardGeometry, SquareBoxesAndCorners) {
    const BoardGeometry g{10.5, 4, 24, false};  // squares of 3
    const SquareBox a8 = g.square_box(A8);
    EXPECT_DOUBLE_EQ(a8.x, 10.5);
    EXPECT_DOUBLE_EQ(a8.y, 4);
    EXPECT_DOUBLE_EQ(a8.side, 3);
    const SquareBox h1 = g.square_box(H1);
    EXPECT_DOUBLE_EQ(h1.x, 31.5);
    EXPECT_DOUBLE_EQ(h1.y, 25);
    // Corners are rounded halves to even: 10.5 -> 10, 13.5 -> 14.
    const auto corners = g.square_corners(A8);
    EXPECT_EQ(corners[0], (CanvasPoint{10, 4}));
    EXPECT_EQ(corners[3], (CanvasPoint{14, 7}));
}

TEST(BoardGeometry, SizesDrawnForASquare) {
    const struct {
        double square;
        int texture, piece, led;
    } cases[] = {
        {40, 41, 48, 6},        // pieces never below 48 pixels, even larger than the square
        {48.9, 50, 48, 6},      //
        {64, 65, 62, 6},        // the LED stays at 6 up to 64
        {65, 66, 63, 6},        // 6.5 rounds to even
        {75, 76, 73, 8},        // 7.5 rounds to even
        {100, 101, 98, 10},     //
        {128.5, 130, 125, 13},  // 1920 x 1080, standard view
        {0.2, 2, 48, 6},        //
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texture_size(c.square), c.texture) << c.square;
        EXPECT_EQ(piece_image_size(c.square), c.piece) << c.square;
        EXPECT_EQ(led_diameter(c.square), c.led) << c.square;
    }
}

TEST(BoardGeometry, WoodAndTextureOfASquare) {
    const struct {
        Square square;
        bool light;
        int variant;
    } cases[] = {
        {A1, false, 1},      {H1, true, 22 % 7}, {A8, true, 8 % 7},
        {H8, false, 29 % 7}, {E4, true, 16 % 7}, {D4, false, 13 % 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_light_square(c.square), c.light) << square_name(c.square);
        EXPECT_EQ(texture_variant(c.square), c.variant) << square_name(c.square);
    }
}

TEST(BoardGeometry, LineSquaresOfACoachMove) {
    const struct {
        Square from, to;
        std::vector<Square> squares;
    } cases[] = {
        {A1, H8, {A1, B2, C3, D4, E5, F6, G7, H8}},
        {H8, A1, {H8, G7, F6, E5, D4, C3, B2, A1}},
        {E2, E4, {E2, E3, E4}},
        {H1, E1, {H1, G1, F1, E1}},
        {C1, A3, {C1, B2, A3}},
        {G1, F3, {G1, F3}},  // a knight's move: the ends only
        {A1, C2, {A1, C2}},
        {D4, D4, {D4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_squares(c.from, c.to), c.squares) << square_name(c.from) << square_name(c.to);
}

TEST(BoardGeometry, ViewNames) {
    EXPECT_EQ(board_view_from_name("STANDARD"), BoardView::standard);
    EXPECT_EQ(board_view_from_name("MAXIMIZED"), BoardView::maximized);
    EXPECT_EQ(board_view_from_name("maximized"), std::nullopt);
    EXPECT_EQ(board_view_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace kx
