#include "render/board_painter.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <set>
#include <utility>

#include "core/base/rounding.h"
#include "core/chess/board.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "render/wood_texture.h"

namespace kx {

using chess::Square;

namespace {

using Corner = std::pair<int, int>;

void _mark(std::array<bool, 64>& marks, const std::optional<SquarePair>& pair) {
    if (!pair) return;
    for (const Square s : {pair->from, pair->to})
        if (s < chess::NO_SQUARE) marks[s] = true;
}

// The selection, the last move (SQUARE mode, or its LEDs lit) and the hint while it blinks on.
std::array<bool, 64> _indicator_marks(const BoardScene& scene) {
    std::array<bool, 64> marks{};
    if (scene.selected && *scene.selected < chess::NO_SQUARE) marks[*scene.selected] = true;
    if (scene.indicator_mode == IndicatorMode::square || scene.indicator_visible) _mark(marks, scene.last_move);
    if (scene.hint_visible) _mark(marks, scene.hint);
    return marks;
}

// While the coach's flash is on: its move's ends and the straight line between them.
std::array<bool, 64> _coach_marks(const BoardScene& scene) {
    std::array<bool, 64> marks{};
    if (!scene.coach_flash || !scene.coach) return marks;
    if (scene.coach->from >= chess::NO_SQUARE || scene.coach->to >= chess::NO_SQUARE) return marks;
    for (const Square s : line_squares(scene.coach->from, scene.coach->to)) marks[s] = true;
    return marks;
}

// The piece's image centred on a point.
void _draw_piece(QPainter& painter, PieceTheme& pieces, chess::Piece piece, int size, CanvasPoint centre) {
    if (piece == chess::NO_PIECE) return;
    const std::optional<QImage> image = pieces.load_image(chess::piece_char(piece), size);
    if (!image) return;
    painter.drawImage(
        QPoint(nearest_int(centre.x - image->width() / 2.0), nearest_int(centre.y - image->height() / 2.0)), *image);
}

void _draw_leds(QPainter& painter, const std::set<Corner>& corners, const QImage& led) {
    for (const auto& [x, y] : corners) painter.drawImage(QPoint(x - led.width() / 2, y - led.height() / 2), led);
}

void _draw_label(QPainter& painter, const QString& text, CanvasPoint centre) {
    constexpr double half = 40;
    painter.drawText(QRectF(centre.x - half, centre.y - half, 2 * half, 2 * half), Qt::AlignCenter, text);
}

}  // namespace

std::optional<IndicatorMode> indicator_mode_from_name(std::string_view name) {
    if (name == "LED") return IndicatorMode::led;
    if (name == "SQUARE") return IndicatorMode::square;
    return std::nullopt;
}

std::array<chess::Piece, 64> board_pieces(const chess::Board& board) {
    std::array<chess::Piece, 64> pieces{};
    for (int s = 0; s < 64; ++s) pieces[static_cast<size_t>(s)] = board.piece_on(Square(s));
    return pieces;
}

BoardGeometry scene_geometry(const BoardScene& scene, QSize canvas) {
    return board_geometry(canvas.width(), canvas.height(), scene.view, scene.flipped, scene.museum_width);
}

BoardGeometry draw_board(QPainter& painter, QSize canvas, const BoardScene& scene, PieceTheme* pieces) {
    const QuellonPalette& p = palette();
    painter.fillRect(QRect(QPoint(0, 0), canvas), to_qcolor(p.BACKGROUND));
    const BoardGeometry g = scene_geometry(scene, canvas);
    if (!g.has_board()) return g;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(to_qcolor(shade(p.BACKGROUND, OUTER_FRAME_SHADE)), 1));
    painter.drawRect(QRectF(QPointF(g.left - 2, g.top - 2), QPointF(g.right() + 1, g.bottom() + 1)));
    painter.setPen(QPen(to_qcolor(shade(p.BACKGROUND, INNER_FRAME_SHADE)), 1));
    painter.drawRect(QRectF(QPointF(g.left - 1, g.top - 1), QPointF(g.right(), g.bottom())));

    const std::array<bool, 64> indicator = _indicator_marks(scene);
    const std::array<bool, 64> coach = _coach_marks(scene);
    const bool square_mode = scene.indicator_mode == IndicatorMode::square;
    const double size = g.square_size();
    const int texture = texture_size(size);
    const int piece_size = piece_image_size(size);
    const QColor last_move = to_qcolor(p.LAST_MOVE);
    const Square hidden = scene.animation ? scene.animation->move.to : chess::NO_SQUARE;
    std::set<Corner> coach_corners, led_corners;

    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const Square s = g.square_at_cell(column, row);
            const SquareBox box = g.square_box(s);
            const Wood wood = is_light_square(s) ? Wood::light : Wood::dark;
            painter.drawImage(QPoint(nearest_int(box.x), nearest_int(box.y)),
                              wood_texture(wood, texture, texture_variant(s)));
            if (square_mode && indicator[s]) painter.fillRect(QRectF(box.x, box.y, box.side, box.side), last_move);
            if (pieces && s != hidden) _draw_piece(painter, *pieces, scene.pieces[s], piece_size, g.square_centre(s));
            const bool led = !square_mode && indicator[s];
            if (!coach[s] && !led) continue;
            for (const CanvasPoint corner : g.square_corners(s)) {
                const Corner point{nearest_int(corner.x), nearest_int(corner.y)};
                if (coach[s]) coach_corners.insert(point);
                if (led) led_corners.insert(point);
            }
        }
    }

    const int diameter = led_diameter(size);
    if (!coach_corners.empty()) _draw_leds(painter, coach_corners, move_led_image(diameter, scene.led_level, true));
    std::erase_if(led_corners, [&](const Corner& c) { return coach_corners.count(c) != 0; });
    if (!led_corners.empty()) _draw_leds(painter, led_corners, move_led_image(diameter, scene.led_level, false));

    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(console_font(COORDINATE_FONT, COORDINATE_POINTS));
    painter.setPen(to_qcolor(p.COORDINATE));
    for (int i = 0; i < 8; ++i) {
        const Square s = g.square_at_cell(i, i);
        const double middle = (i + 0.5) * size;
        _draw_label(painter, QString(QChar('A' + chess::file_of(s))),
                    {g.left + middle, g.bottom() + COORDINATE_OFFSET});
        _draw_label(painter, QString::number(chess::rank_of(s) + 1), {g.left - COORDINATE_OFFSET, g.top + middle});
    }

    if (scene.animation && pieces) {
        const SquarePair move = scene.animation->move;
        if (move.from < chess::NO_SQUARE && move.to < chess::NO_SQUARE) {
            const CanvasPoint from = g.square_centre(move.from), to = g.square_centre(move.to);
            const double t = scene.animation->progress;
            _draw_piece(painter, *pieces, scene.pieces[move.to], piece_size,
                        {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
        }
    }
    painter.restore();
    return g;
}

}  // namespace kx
