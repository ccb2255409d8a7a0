#include "render/splash_board.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/chess/types.h"
#include "render/piece_assets.h"

namespace kx {

namespace {

QPointF _square_origin(chess::Square square) {
    return {double(SPLASH_BORDER + SPLASH_SQUARE * chess::file_of(square)),
            double(SPLASH_BORDER + SPLASH_SQUARE * (7 - chess::rank_of(square)))};
}

struct Texel {
    double r = 0, g = 0, b = 0, a = 0;  // colour not premultiplied, alpha 0..1
};

// Bilinear sample of an opaque picture; taps outside it are transparent, so the board's edge is soft.
Texel _sample(const QImage& flat, double u, double v) {
    const double x = u - 0.5, y = v - 0.5;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    Texel sum;
    const int side_w = flat.width(), side_h = flat.height();
    for (int dy = 0; dy < 2; ++dy) {
        const int sy = y0 + dy;
        if (sy < 0 || sy >= side_h) continue;
        const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(sy));
        const double wy = dy ? fy : 1 - fy;
        for (int dx = 0; dx < 2; ++dx) {
            const int sx = x0 + dx;
            if (sx < 0 || sx >= side_w) continue;
            const double w = wy * (dx ? fx : 1 - fx);
            const QRgb p = line[sx];
            sum.r += w * qRed(p);
            sum.g += w * qGreen(p);
            sum.b += w * qBlue(p);
            sum.a += w;
        }
    }
    if (sum.a > 0) {
        sum.r /= sum.a;
        sum.g /= sum.a;
        sum.b /= sum.a;
    }
    return sum;
}

}  // namespace

SplashGame::SplashGame(PieceTheme* pieces, QColor light, QColor dark, QColor frame,
                       std::optional<std::vector<std::string>> moves, double opacity)
    : pieces_(pieces),
      light_(light),
      dark_(dark),
      frame_(frame),
      opacity_(opacity),
      timeline_(moves ? SplashTimeline(*moves) : SplashTimeline()) {
    board_ = QImage(SPLASH_FLAT_SIDE, SPLASH_FLAT_SIDE, QImage::Format_RGB32);
    board_.fill(frame_);
    QPainter painter(&board_);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            painter.fillRect(SPLASH_BORDER + SPLASH_SQUARE * column, SPLASH_BORDER + SPLASH_SQUARE * row, SPLASH_SQUARE,
                             SPLASH_SQUARE, (column + row) % 2 == 0 ? light_ : dark_);
}

const QImage& SplashGame::_piece(chess::Piece piece) {
    auto found = piece_images_.find(piece);
    if (found != piece_images_.end()) return found->second;
    std::optional<QImage> image;
    if (pieces_) image = pieces_->load_image(chess::piece_char(piece), SPLASH_SQUARE);
    if (!image) {
        QImage disc(SPLASH_SQUARE, SPLASH_SQUARE, QImage::Format_ARGB32_Premultiplied);
        disc.fill(Qt::transparent);
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(chess::color_of(piece) == chess::WHITE ? SPLASH_WHITE_DISC : SPLASH_BLACK_DISC));
        painter.drawEllipse(QRectF(8, 8, 48, 48));
        image = disc;
    }
    return piece_images_.emplace(piece, *image).first->second;
}

const QImage& SplashGame::_still_layer() {
    // The moving pieces leave their squares only while they slide, so the phase is part of the key.
    const std::tuple<int, int, bool> key{timeline_.game_index(), timeline_.ply(),
                                         timeline_.phase() == SplashPhase::move};
    if (still_key_ == key) return still_;
    still_ = board_.copy();
    QPainter painter(&still_);
    const chess::Board& board = timeline_.board();
    // A piece about to move is drawn by the frame at its place on the way; the one it captures stays.
    for (int s = 0; s < 64; ++s) {
        const auto square = static_cast<chess::Square>(s);
        const chess::Piece piece = board.piece_on(square);
        if (piece == chess::NO_PIECE) continue;
        bool moving = false;
        for (const SlidingPiece& sliding : timeline_.sliding_pieces())
            if (sliding.from == square) moving = true;
        if (!moving) painter.drawImage(_square_origin(square), _piece(piece));
    }
    still_key_ = key;
    return still_;
}

QImage SplashGame::compose() {
    const std::vector<SlidingPiece> sliding = timeline_.sliding_pieces();
    QImage flat = _still_layer().copy();
    if (sliding.empty()) return flat;
    const double t = timeline_.progress();
    const double lift = slide_lift(t) * SPLASH_SQUARE;
    QPainter painter(&flat);
    for (const SlidingPiece& piece : sliding) {
        const QPointF from = _square_origin(piece.from), to = _square_origin(piece.to);
        const QPointF at(std::round(from.x() + (to.x() - from.x()) * t),
                         std::round(from.y() + (to.y() - from.y()) * t - lift));
        painter.drawImage(at, _piece(piece.piece));
    }
    return flat;
}

QImage SplashGame::render(int width, int height, QColor background) {
    const QImage flat = compose();
    const double s = SPLASH_FLAT_SIDE;
    std::array<Point2, 4> corners{};
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = {width * SPLASH_QUAD[i].x, height * SPLASH_QUAD[i].y};
        min_x = std::min(min_x, corners[i].x);
        min_y = std::min(min_y, corners[i].y);
        max_x = std::max(max_x, corners[i].x);
        max_y = std::max(max_y, corners[i].y);
    }
    const int x0 = std::max(0, static_cast<int>(min_x)), y0 = std::max(0, static_cast<int>(min_y));
    const int x1 = std::min(width, static_cast<int>(max_x) + 1), y1 = std::min(height, static_cast<int>(max_y) + 1);
    for (Point2& corner : corners) corner = {corner.x - x0, corner.y - y0};
    const PerspectiveCoefficients k = perspective_coefficients(corners, {{{0, 0}, {s, 0}, {s, s}, {0, s}}});

    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(background);
    const int box_w = std::max(1, x1 - x0), box_h = std::max(1, y1 - y0);
    const double bg_r = background.red(), bg_g = background.green(), bg_b = background.blue();
    const QRgb light = SPLASH_SHEEN_LIGHT;
    for (int y = 0; y < box_h && y0 + y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y0 + y));
        const int v_level = box_h > 1 ? y * 255 / (box_h - 1) : 0;
        for (int x = 0; x < box_w && x0 + x < width; ++x) {
            const Point2 source = map_back(k, {x + 0.5, y + 0.5});
            const Texel texel = _sample(flat, source.x, source.y);
            if (texel.a <= 0) continue;
            const int alpha = static_cast<int>(texel.a * 255);
            const int h_level = box_w > 1 ? x * 255 / (box_w - 1) : 0;
            const int level = h_level / 2 + v_level / 2;
            const double sheen = static_cast<int>((255 - level) * SPLASH_SHEEN) * alpha / 255.0 / 255.0;
            const double r = texel.r + (qRed(light) - texel.r) * sheen;
            const double g = texel.g + (qGreen(light) - texel.g) * sheen;
            const double b = texel.b + (qBlue(light) - texel.b) * sheen;
            const double cover = static_cast<int>(alpha * opacity_) / 255.0;
            line[x0 + x] = qRgb(static_cast<int>(std::lround(bg_r + (r - bg_r) * cover)),
                                static_cast<int>(std::lround(bg_g + (g - bg_g) * cover)),
                                static_cast<int>(std::lround(bg_b + (b - bg_b) * cover)));
        }
    }
    return frame;
}

}  // namespace kx
