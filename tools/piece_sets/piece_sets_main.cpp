// piece_sets <sprite folder> <pieces folder>: cuts the piece sprites of scid-data (one strip per set of
// twelve 200-pixel cells: pawn, knight, bishop, rook, queen, king in white, then in black) into the
// twelve files of each of the console's five sets, finishing three of them with our own materials:
//   glossy_staunton           Merida shapes, polished ivory and black lacquer
//   chessmaster_professional  Cburnett shapes as drawn
//   original_2d               Leipzig shapes as drawn
//   modernwood_360            Good Companion shapes in maple and walnut
//   wood_360                  Alpha shapes in boxwood and ebony
// Exit status 0 when all sixty files were written.

#include <QDir>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "render/image_ops.h"
#include "render/palette.h"

namespace {

using namespace kx;

constexpr int CELL = 200;
constexpr std::array<const char*, 6> PIECE_NAMES{"pawn", "knight", "bishop", "rook", "queen", "king"};

// How the sprite's two tones are turned into materials.
struct Finish {
    std::string light_a, light_b;  // the white pieces' body, two tones of its grain (or gradient)
    std::string dark_a, dark_b;    // the black pieces' body
    std::string white_lines;       // outlines of the white pieces
    std::string black_lines;       // the light detail lines of the black pieces
    bool grain = false;            // wood grain between the two tones, else a vertical gradient
    double specular = 0.0;         // strength of the highlight
    double shininess = 20.0;
    double relief = 1.0;           // height of the rounded body the light falls on
};

struct SetSource {
    const char* folder;
    const char* sprite;  // relative to the sprite folder
    std::optional<Finish> finish;
};

const std::array<SetSource, 5> SETS{{
    {"glossy_staunton", "Merida/merida2_200.png",
     Finish{"#FBF4E4", "#D9C9A8", "#3A3B40", "#0C0C0E", "#241C14", "#BDB6AA", false, 0.85, 38.0, 1.3}},
    {"chessmaster_professional", "Cburnett/cburnett_200.png", std::nullopt},
    {"original_2d", "Leipzig/Leibzig_200.png", std::nullopt},
    {"modernwood_360", "Good Companion/good_companion_200.png",
     Finish{"#F0CF98", "#D09D5E", "#452616", "#1A0E07", "#3A2414", "#E2BD86", true, 0.3, 14.0, 0.9}},
    {"wood_360", "Alpha/alpha2_200.png",
     Finish{"#F2DEA6", "#D7B36C", "#33221A", "#120B08", "#3B2A1A", "#E4CB8E", true, 0.35, 18.0, 0.9}},
}};

double _hash(int x, int y, int seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// Smooth value noise in 0..1.
double _noise(double x, double y, int seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = _hash(xi, yi, seed), b = _hash(xi + 1, yi, seed);
    const double c = _hash(xi, yi + 1, seed), d = _hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Long fibres running up the piece, with growth rings bent by slow noise: 0 light wood, 1 dark.
double _wood(double x, double y, int seed) {
    const double bend = 7.0 * _noise(x * 0.015, y * 0.004, seed) + 1.5 * _noise(x * 0.05, y * 0.02, seed + 1);
    const double ring = std::pow(0.5 + 0.5 * std::sin((x * 0.11 + bend) * 2.2), 3.0);
    const double fibre = _noise(x * 0.7, y * 0.035, seed + 2);
    return std::clamp(0.62 * ring + 0.3 * fibre * fibre, 0.0, 1.0);
}

QColor _lerp(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Turns one sprite cell into a finished piece: its tones become materials, lit from the upper left
// as a rounded body (the height comes from the blurred body shape), with a highlight.
QImage _finish(const QImage& cell, const Finish& finish, bool white, int seed) {
    const QImage sprite = cell.convertToFormat(QImage::Format_ARGB32);
    const int w = sprite.width(), h = sprite.height();
    // Body: the light part of a white piece, the dark part of a black one.
    QImage body = grey_image(sprite.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = sprite.pixel(x, y);
            const double tone = qGray(p) / 255.0;
            const double share = white ? tone : 1.0 - tone;
            body.scanLine(y)[x] = static_cast<uchar>(std::lround(255 * share * qAlpha(p) / 255.0));
        }
    const QImage height = gaussian_blur(body, CELL * 0.035);
    const double lx = -0.45, ly = -0.65, lz = 0.62;
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);

    QImage out(sprite.size(), QImage::Format_ARGB32);
    const QColor la = to_qcolor(finish.light_a), lb = to_qcolor(finish.light_b);
    const QColor da = to_qcolor(finish.dark_a), db = to_qcolor(finish.dark_b);
    const QColor lines = to_qcolor(white ? finish.white_lines : finish.black_lines);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = sprite.pixel(x, y);
            if (qAlpha(p) == 0) {
                out.setPixel(x, y, 0);
                continue;
            }
            const double t = finish.grain ? _wood(x, y, seed) : static_cast<double>(y) / h;
            const QColor material = white ? _lerp(la, lb, t) : _lerp(da, db, t);
            const double tone = qGray(p) / 255.0;
            const double share = white ? tone : 1.0 - tone;
            QColor colour = _lerp(lines, material, share);
            // Normal of the height field.
            const auto at = [&](int xx, int yy) {
                return height.constScanLine(std::clamp(yy, 0, h - 1))[std::clamp(xx, 0, w - 1)] / 255.0;
            };
            const double gx = (at(x + 1, y) - at(x - 1, y)) * finish.relief * 6.0;
            const double gy = (at(x, y + 1) - at(x, y - 1)) * finish.relief * 6.0;
            const double nn = std::sqrt(gx * gx + gy * gy + 1.0);
            const double nx = -gx / nn, ny = -gy / nn, nz = 1.0 / nn;
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            const double specular =
                std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn), finish.shininess) * finish.specular;
            const double light = 0.55 + 0.62 * diffuse;
            const double lit_share = share;  // lines stay as printed
            const auto channel = [&](double c) {
                const double shaded = c * (1.0 + (light - 1.0) * lit_share) + 255.0 * specular * lit_share;
                return std::clamp(static_cast<int>(std::lround(shaded)), 0, 255);
            };
            out.setPixel(x, y,
                         qRgba(channel(colour.red()), channel(colour.green()), channel(colour.blue()), qAlpha(p)));
        }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: piece_sets <sprite folder> <pieces folder>\n");
        return 2;
    }
    const QString sprites = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    int written = 0;
    for (const SetSource& set : SETS) {
        const QImage strip(sprites + "/" + set.sprite);
        if (strip.width() < 12 * CELL || strip.height() < CELL) {
            std::fprintf(stderr, "piece_sets: cannot read %s\n", set.sprite);
            continue;
        }
        if (!out.mkpath(set.folder)) {
            std::fprintf(stderr, "piece_sets: cannot create %s\n", set.folder);
            continue;
        }
        for (int index = 0; index < 12; ++index) {
            const bool white = index < 6;
            QImage piece = strip.copy(index * CELL, 0, CELL, CELL).convertToFormat(QImage::Format_ARGB32);
            if (set.finish) piece = _finish(piece, *set.finish, white, index * 7 + 3);
            const QString name =
                QString("%1/%2_%3.png")
                    .arg(set.folder, white ? "white" : "black", PIECE_NAMES[static_cast<size_t>(index % 6)]);
            if (piece.save(out.filePath(name)))
                ++written;
            else
                std::fprintf(stderr, "piece_sets: cannot write %s\n", qPrintable(name));
        }
    }
    std::printf("piece_sets: %d files\n", written);
    return written == 60 ? 0 : 1;
}
