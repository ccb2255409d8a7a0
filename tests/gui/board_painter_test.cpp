/*
 * Draws scenes into images in memory and reads the pixels back, so no window or event loop is
 * needed. Board geometry supplies the corners and centres where LEDs and square colours are
 * sampled, while labels and pieces are checked by comparing regions cut from two drawings, without
 * stored pictures. The later tests examine the wood textures and LED pictures directly. The
 * drawing reads the shared palette, so a test that switches its scheme has to switch it back.
 */
#include "render/board_painter.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "core/chess/board.h"
#include "render/move_led.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "render/wood_texture.h"

namespace kx {
namespace {

using namespace chess;

// 852 x 852 in the standard view: the board from 26 to 826, squares of 100, LEDs of 10.
const QSize CANVAS(852, 852);

// The white fill makes any pixel that `draw_board` leaves untouched stand out from the palette's
// background. Without a piece theme the scene is drawn with a null pointer, which suits the tests
// that look only at squares and LEDs.
QImage _draw(const BoardScene& scene, QSize canvas = CANVAS, PieceTheme* pieces = nullptr) {
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw_board(painter, canvas, scene, pieces);
    return image;
}

enum class Lit { none, red, green };

// The LED at a corner point, told by the lens a little below and right of the hot core.
Lit _led_at(const QImage& image, CanvasPoint corner) {
    const QColor c = image.pixelColor(static_cast<int>(corner.x) + 2, static_cast<int>(corner.y) + 2);
    // One channel must be strong and the other weak. A pale pixel such as (240, 240, 240) is
    // strong in both and counts as no LED.
    if (c.red() > 200 && c.green() < 130) return Lit::red;
    if (c.green() > 200 && c.red() < 130) return Lit::green;
    return Lit::none;
}

QImage _region(const QImage& image, QRect box) { return image.copy(box); }

TEST(BoardPainter, ACanvasWithoutRoomShowsOnlyTheBackground) {
    // The 52 x 400 case has height to spare but no width, so one short side is enough to leave the
    // board out.
    for (const QSize size : {QSize(52, 52), QSize(52, 400), QSize(10, 10)}) {
        BoardScene scene;
        scene.last_move = SquarePair{E2, E4};
        scene.indicator_visible = true;
        const QImage image = _draw(scene, size);
        const QRgb background = to_qcolor(palette().BACKGROUND).rgb();
        // One flag for the whole picture gives a single failure per size instead of one for each
        // wrong pixel.
        bool plain = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) plain = plain && image.pixel(x, y) == background;
        EXPECT_TRUE(plain) << size.width() << "x" << size.height();
    }
    // One pixel more leaves 53 - 2 x 26 = 1 between the margins, and that pixel, at (26, 26), is
    // no longer background.
    EXPECT_NE(_draw({}, {53, 53}).pixel(26, 26), to_qcolor(palette().BACKGROUND).rgb());
}

TEST(BoardPainter, CoachLineLightsGreenAndTheHintOnlyItsEnds) {
    const BoardGeometry g = board_geometry(CANVAS.width(), CANVAS.height(), BoardView::standard, false);
    const std::vector<Square> diagonal{A1, B2, C3, D4, E5, F6, G7, H8};

    BoardScene coach;
    coach.coach = SquarePair{A1, H8};
    coach.coach_flash = true;
    const QImage coached = _draw(coach);
    // Every corner of each square on the line must be lit, including those that two neighbours on
    // the diagonal share.
    for (const Square s : diagonal)
        for (const CanvasPoint corner : g.square_corners(s))
            EXPECT_EQ(_led_at(coached, corner), Lit::green) << square_name(s) << " " << corner.x << "," << corner.y;
    // None of a8's corners touches the a1-h8 diagonal, so this catches LEDs lit away from the
    // line.
    EXPECT_EQ(_led_at(coached, g.square_corners(A8)[0]), Lit::none);
    coach.coach_flash = false;
    EXPECT_EQ(_led_at(_draw(coach), g.square_corners(A1)[0]), Lit::none) << "the flash is off";

    BoardScene hint;
    hint.hint = SquarePair{A1, H8};
    hint.hint_visible = true;
    const QImage hinted = _draw(hint);
    for (const Square s : {A1, H8})
        for (const CanvasPoint corner : g.square_corners(s))
            EXPECT_EQ(_led_at(hinted, corner), Lit::red) << square_name(s);
    EXPECT_EQ(_led_at(hinted, g.square_corners(D4)[1]), Lit::none);  // the d4/e5 corner
    EXPECT_EQ(_led_at(hinted, g.square_corners(B2)[1]), Lit::none);  // b2's top-right, not a1's
    hint.hint_visible = false;
    EXPECT_EQ(_led_at(_draw(hint), g.square_corners(A1)[0]), Lit::none) << "the blink is off";

    // Where both would light, the coach's green wins.
    BoardScene both = coach;
    // `both` was copied after the flash had been turned off, so it has to be turned on again.
    both.coach_flash = true;
    both.hint = SquarePair{A1, B1};
    both.hint_visible = true;
    const QImage mixed = _draw(both);
    // Corner 1 is the top right, which a1 shares with b1, so coach and hint both claim it.
    EXPECT_EQ(_led_at(mixed, g.square_corners(A1)[1]), Lit::green);
    // Corner 3 is b1's bottom right. Its top right would not do: that one is also a corner of b2,
    // on the coach's line, and shows green.
    EXPECT_EQ(_led_at(mixed, g.square_corners(B1)[3]), Lit::red);
}

TEST(BoardPainter, TheLastMoveIsMarkedByTheIndicatorMode) {
    const BoardGeometry g = board_geometry(CANVAS.width(), CANVAS.height(), BoardView::standard, false);
    const QColor last_move = to_qcolor(palette().LAST_MOVE);
    // Samples the middle of the square and wants the exact colour. This works because these scenes
    // have no pieces to cover the centre.
    const auto filled = [&](const QImage& image, Square s) {
        const CanvasPoint centre = g.square_centre(s);
        return image.pixelColor(static_cast<int>(centre.x), static_cast<int>(centre.y)) == last_move;
    };
    // In square mode the fill stays whether or not the indicator is visible; in LED mode the
    // lights follow `visible` and the squares are never filled.
    const struct {
        IndicatorMode mode;
        bool visible;
        bool fills;
        Lit leds;
    } cases[] = {
        {IndicatorMode::square, false, true, Lit::none},
        {IndicatorMode::square, true, true, Lit::none},
        {IndicatorMode::led, true, false, Lit::red},
        {IndicatorMode::led, false, false, Lit::none},
    };
    for (const auto& c : cases) {
        BoardScene scene;
        scene.last_move = SquarePair{E2, E4};
        scene.indicator_mode = c.mode;
        scene.indicator_visible = c.visible;
        const QImage image = _draw(scene);
        for (const Square s : {E2, E4}) {
            EXPECT_EQ(filled(image, s), c.fills) << square_name(s);
            EXPECT_EQ(_led_at(image, g.square_corners(s)[3]), c.leds) << square_name(s);
        }
        // The square between the two ends stays unmarked: the last move shows its ends, not its
        // path.
        EXPECT_FALSE(filled(image, E3));
    }
    // The selection is an indicator square too, whatever the last move's LEDs do.
    BoardScene selected;
    selected.selected = G1;
    EXPECT_EQ(_led_at(_draw(selected), g.square_corners(G1)[0]), Lit::red);
    selected.indicator_mode = IndicatorMode::square;
    EXPECT_TRUE(filled(_draw(selected), G1));
}

TEST(BoardPainter, TurnedBoardLabelsReadHToA) {
    BoardScene white;
    BoardScene black;
    black.flipped = true;
    const QImage unflipped = _draw(white), flipped = _draw(black);
    // Below column i of one board stands the letter below column 7 - i of the other.
    for (int i = 0; i < 8; ++i) {
        // For i = 0 the boxes start at x = 56 and x = 756, under the first and the last column.
        // They cover the middle 40 pixels of each square's width.
        const QRect left(26 + 100 * i + 30, 826 + 6, 40, 24), right(26 + 100 * (7 - i) + 30, 826 + 6, 40, 24);
        EXPECT_EQ(_region(flipped, left), _region(unflipped, right)) << "column " << i;
        // Without this check, blank label strips would pass the comparison above. Columns i and 7
        // - i are never the same one, since 7 is odd.
        EXPECT_NE(_region(unflipped, left), _region(unflipped, right)) << "column " << i;
        const QRect numbers(0, 26 + 100 * i + 30, 24, 40), mirrored(0, 26 + 100 * (7 - i) + 30, 24, 40);
        EXPECT_EQ(_region(flipped, numbers), _region(unflipped, mirrored)) << "row " << i;
    }
}

TEST(BoardPainter, PiecesStandOnTheirSquaresAndSlideFromTheFromSquare) {
    PieceTheme theme;
    BoardScene standing;
    standing.pieces[E4] = WHITE_KNIGHT;
    const QImage empty = _draw({}, CANVAS, &theme), placed = _draw(standing, CANVAS, &theme);
    // e is the fifth column, 26 + 4 x 100 = 426. Rank 2 is the seventh row from the top, 26 + 6 x
    // 100 = 626, and rank 4 the fifth, 426.
    const QRect e2(426, 626, 100, 100), e4(426, 426, 100, 100);
    // Stops here when no piece is drawn, since the comparisons below mean nothing without one.
    ASSERT_NE(_region(placed, e4), _region(empty, e4)) << "no piece set";

    BoardScene sliding = standing;
    sliding.animation = MoveAnimation{{E2, E4}, 0.0};
    const QImage start = _draw(sliding, CANVAS, &theme);
    EXPECT_EQ(_region(start, e4), _region(empty, e4)) << "the destination waits for the piece";
    EXPECT_NE(_region(start, e2), _region(empty, e2));
    sliding.animation->progress = 1.0;
    const QImage end = _draw(sliding, CANVAS, &theme);
    EXPECT_EQ(_region(end, e2), _region(empty, e2));
    // The last step of the slide must match the standing piece pixel for pixel, or the piece would
    // jump when the animation is removed.
    EXPECT_EQ(_region(end, e4), _region(placed, e4));
}

// The array is indexed by square, and a default `Board` holds the starting position.
TEST(BoardPainter, PiecesOfTheBoard) {
    const std::array<Piece, 64> pieces = board_pieces(Board());
    EXPECT_EQ(pieces[E1], WHITE_KING);
    EXPECT_EQ(pieces[D8], BLACK_QUEEN);
    EXPECT_EQ(pieces[E4], NO_PIECE);
}

// The channel furthest from the base colour.
int _largest_change(const QImage& texture, const std::string& base_colour) {
    const QColor base = to_qcolor(base_colour);
    int largest = 0;
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) {
            const QColor c = texture.pixelColor(x, y);
            largest = std::max({largest, std::abs(c.red() - base.red()), std::abs(c.green() - base.green()),
                                std::abs(c.blue() - base.blue())});
        }
    return largest;
}

TEST(WoodTexture, DeterministicAndAsStrongAsItsIntensity) {
    // Both palettes are local and handed to the renderer, so this test leaves the shared one
    // alone.
    const QuellonPalette walnut;
    QuellonPalette strong;
    strong.LIGHT_TEXTURE_INTENSITY = strong.DARK_TEXTURE_INTENSITY = 1.0;
    for (const Wood wood : {Wood::light, Wood::dark}) {
        const std::string& base = wood == Wood::light ? walnut.BOARD_LIGHT : walnut.BOARD_DARK;
        for (int variant = 0; variant < 7; ++variant) {
            const QImage texture = render_wood_texture(wood, 101, variant, walnut);
            // Rendering twice with equal arguments must give equal pixels, so nothing may carry
            // over from one call to the next.
            EXPECT_EQ(texture, render_wood_texture(wood, 101, variant, walnut));
            EXPECT_EQ(texture.size(), QSize(101, 101));
            // At 0.05 the patches stay within a level of the base: the wood looks plain.
            EXPECT_LE(_largest_change(texture, base), 1) << "variant " << variant;
            const QImage grained = render_wood_texture(wood, 101, variant, strong);
            EXPECT_EQ(grained, render_wood_texture(wood, 101, variant, strong));
            // The lower bound keeps the test from passing on a renderer that ignores the intensity
            // and returns flat colour.
            EXPECT_GE(_largest_change(grained, base), 6) << "variant " << variant;
        }
    }
    // Variants 0 and 4 share a patch set; 0 and 1 differ.
    EXPECT_EQ(render_wood_texture(Wood::dark, 64, 0, strong), render_wood_texture(Wood::dark, 64, 4, strong));
    EXPECT_NE(render_wood_texture(Wood::dark, 64, 0, strong), render_wood_texture(Wood::dark, 64, 1, strong));
    // A side of 0 gives a picture of one pixel rather than a null image.
    EXPECT_EQ(render_wood_texture(Wood::dark, 0, 0, walnut).size(), QSize(1, 1));
}

TEST(WoodTexture, TheCacheNeverShowsAnotherSchemesWood) {
    // Starts from an empty cache, so that textures left by earlier tests cannot decide the result.
    clear_wood_texture_cache();
    const QImage walnut_dark = wood_texture(Wood::dark, 64, 2);
    ASSERT_TRUE(apply_scheme(palette(), "BLUE"));
    const QImage blue_dark = wood_texture(Wood::dark, 64, 2);
    // The shared palette goes back to WALNUT before the next fatal check, which would otherwise
    // leave the test with BLUE still set for those that follow.
    ASSERT_TRUE(apply_scheme(palette(), "WALNUT"));
    QuellonPalette blue;
    ASSERT_TRUE(apply_scheme(blue, "BLUE"));
    EXPECT_NE(walnut_dark, blue_dark);
    // The expected wood comes from a separate palette and the uncached renderer, so a stale cache
    // entry cannot agree with itself.
    EXPECT_EQ(blue_dark, render_wood_texture(Wood::dark, 64, 2, blue));
    // Wood, size and variant are the same in all three calls, so only the scheme can tell the
    // entries apart.
    EXPECT_EQ(wood_texture(Wood::dark, 64, 2), walnut_dark);
}

TEST(MoveLed, SizeColourAndLevel) {
    // The picture is wider than the LED to make room for the halo: a diameter of 10 gives a side
    // of 26, 8 pixels on each side.
    const struct { int diameter, side; } sizes[] = {{6, 15}, {10, 26}, {13, 34}};
    for (const auto& s : sizes) EXPECT_EQ(render_move_led(s.diameter, 1.0, 1.0, false).width(), s.side) << s.diameter;

    const LedLevel* bright = find_led_level("BRIGHT");
    const LedLevel* dim = find_led_level("DIM");
    // Both pointers are dereferenced below, so a level that is not found has to end the test here.
    ASSERT_TRUE(bright && dim);
    EXPECT_EQ(find_led_level("dim"), nullptr);
    // The lens below and right of the hot core.
    const auto lens = [](const QImage& led) { return led.pixelColor(led.width() / 2 + 2, led.height() / 2 + 2); };
    const QColor red = lens(move_led_image(10, *bright, false));
    const QColor green = lens(move_led_image(10, *bright, true));
    const QColor dim_red = lens(move_led_image(10, *dim, false));
    EXPECT_GT(red.red(), 230);
    EXPECT_LT(red.green(), 80);
    EXPECT_GT(green.green(), 230);
    EXPECT_LT(green.red(), 80);
    // The DIM level scales the light by 0.6: a red of 240 at full level should read about 144,
    // give or take 3.
    EXPECT_NEAR(dim_red.red(), red.red() * 0.6, 3);
    // The halo fades out before the picture's edge, and shows less at the DIM level.
    const QImage halo = move_led_image(10, *bright, false), dim_halo = move_led_image(10, *dim, false);
    // A clear corner keeps the square outline of the picture from showing on the board.
    EXPECT_EQ(halo.pixelColor(0, 0).alpha(), 0);
    // In the 26-pixel picture this is x = 20, 7 from the middle: beyond the LED's radius of 5 and
    // short of the edge, so only halo is sampled.
    EXPECT_GT(halo.pixelColor(halo.width() / 2 + 7, halo.height() / 2).alpha(),
              dim_halo.pixelColor(halo.width() / 2 + 7, halo.height() / 2).alpha());
}

}  // namespace
}  // namespace kx
