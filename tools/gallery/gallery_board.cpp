// The board for the gallery.

#include <QPainter>

#include "core/chess/board.h"
#include "core/chess/uci_move.h"
#include "gallery_pictures.h"
#include "render/board_painter.h"
#include "render/image_ops.h"
#include "render/palette.h"
#include "render/piece_assets.h"

namespace kx::gallery {

namespace {

QImage _board(const BoardScene& scene, PieceTheme& pieces) {
    QImage image = colour_image(BOARD_PICTURE_SIZE);
    QPainter painter(&image);
    draw_board(painter, BOARD_PICTURE_SIZE, scene, &pieces);
    return image;
}

}  // namespace

// The scheme only goes into the file name; the same position is drawn twice, side by side.
NamedPicture board_picture(std::string_view scheme) {
    chess::Board board;
    // Each move is parsed against the board left by the one before, so the list must stay playable
    // in this order.
    for (const char* uci : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"})
        board.make_move(*chess::parse_uci_move(board, uci));
    PieceTheme pieces;
    BoardScene led;
    led.pieces = board_pieces(board);
    // Repeats the fifth move above, f1b5, and has to change with it.
    led.last_move = SquarePair{chess::F1, chess::B5};
    led.indicator_visible = true;
    led.hint = SquarePair{chess::A7, chess::A6};
    led.hint_visible = true;
    led.coach = SquarePair{chess::G8, chess::F6};
    led.coach_flash = true;
    // Copied after the shared marks are set, so the right half differs only in the three fields
    // assigned below.
    BoardScene square = led;
    square.indicator_mode = IndicatorMode::square;
    square.flipped = true;
    square.coach_flash = false;
    QImage picture = colour_image({2 * BOARD_PICTURE_SIZE.width(), BOARD_PICTURE_SIZE.height()});
    QPainter painter(&picture);
    painter.drawImage(0, 0, _board(led, pieces));
    painter.drawImage(BOARD_PICTURE_SIZE.width(), 0, _board(square, pieces));
    // Ends painting before the picture is copied into the result.
    painter.end();
    return {"board_" + std::string(scheme) + ".png", picture};
}

}  // namespace kx::gallery
