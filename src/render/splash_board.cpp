#include "render/splash_board.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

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
    // The light's strength by the gradients' level (h div 2 + v div 2), before the board's own alpha.
    std::array<int, 256> sheen_by_level{};
    for (int level = 0; level < 256; ++level) sheen_by_level[level] = static_cast<int>((255 - level) * SPLASH_SHEEN);
    std::vector<int> h_half(box_w);
    for (int x = 0; x < box_w; ++x) h_half[x] = (box_w > 1 ? x * 255 / (box_w - 1) : 0) / 2;
    const int bg_r = background.red(), bg_g = background.green(), bg_b = background.blue();
    const int light_r = qRed(SPLASH_SHEEN_LIGHT), light_g = qGreen(SPLASH_SHEEN_LIGHT), light_b = qBlue(SPLASH_SHEEN_LIGHT);
    const int side = flat.width();
    const auto* pixels = reinterpret_cast<const QRgb*>(flat.constBits());
    const qsizetype stride = flat.bytesPerLine() / 4;
    for (int y = 0; y < box_h && y0 + y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y0 + y));
        const int v_half = (box_h > 1 ? y * 255 / (box_h - 1) : 0) / 2;
        // The map's numerators and denominator run linearly along a row.
        const double py = y + 0.5;
        double un = k[0] * 0.5 + k[1] * py + k[2], vn = k[3] * 0.5 + k[4] * py + k[5], w = k[6] * 0.5 + k[7] * py + 1.0;
        for (int x = 0; x < box_w && x0 + x < width; ++x, un += k[0], vn += k[3], w += k[6]) {
            const double u = un / w - 0.5, v = vn / w - 0.5;
            if (u <= -1.0 || v <= -1.0 || u >= side || v >= side) continue;
            int r, g, b, alpha;
            const int su = static_cast<int>(std::floor(u)), sv = static_cast<int>(std::floor(v));
            if (su >= 0 && sv >= 0 && su + 1 < side && sv + 1 < side) {
                // Inside the board: four taps in fixed point, fully covered.
                const int fx = static_cast<int>((u - su) * 256), fy = static_cast<int>((v - sv) * 256);
                const QRgb* top = pixels + sv * stride + su;
                const QRgb* bottom = top + stride;
                const int w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
                r = (qRed(top[0]) * w00 + qRed(top[1]) * w10 + qRed(bottom[0]) * w01 + qRed(bottom[1]) * w11) >> 16;
                g = (qGreen(top[0]) * w00 + qGreen(top[1]) * w10 + qGreen(bottom[0]) * w01 + qGreen(bottom[1]) * w11) >> 16;
                b = (qBlue(top[0]) * w00 + qBlue(top[1]) * w10 + qBlue(bottom[0]) * w01 + qBlue(bottom[1]) * w11) >> 16;
                alpha = 255;
            } else {
                const Texel texel = _sample(flat, u + 0.5, v + 0.5);
                if (texel.a <= 0) continue;
                r = static_cast<int>(texel.r);
                g = static_cast<int>(texel.g);
                b = static_cast<int>(texel.b);
                alpha = static_cast<int>(texel.a * 255);
            }
            const int sheen = sheen_by_level[h_half[x] + v_half] * alpha / 255;
            r += (light_r - r) * sheen / 255;
            g += (light_g - g) * sheen / 255;
            b += (light_b - b) * sheen / 255;
            const int cover = static_cast<int>(alpha * opacity_);
            line[x0 + x] = qRgb(bg_r + (r - bg_r) * cover / 255, bg_g + (g - bg_g) * cover / 255,
                                bg_b + (b - bg_b) * cover / 255);
        }
    }
    return frame;
}

}  // namespace kx
