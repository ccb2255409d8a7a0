#pragma once
// `SplashGame`: the splash card's replayed board. A flat wooden board with its pieces is drawn at 64
// pixels a square, then leant away to the right through a perspective warp, lit by a soft sheen from
// the upper left and laid over the card at 72 % so the card shows through. The replay itself (which
// game, which ply, how far a piece has slid) is core's SplashTimeline.
//
// One object per splash card; user-interface thread only (it shares the console's piece theme).

#include <QColor>
#include <QImage>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/shell/perspective.h"
#include "core/shell/splash_timeline.h"

namespace kx {

class PieceTheme;

inline constexpr int SPLASH_SQUARE = 64;
inline constexpr int SPLASH_BORDER = 12;
inline constexpr int SPLASH_FLAT_SIDE = 8 * SPLASH_SQUARE + 2 * SPLASH_BORDER;  // 536
// Where the board's top-left, top-right, bottom-right and bottom-left corners go, as shares of the
// frame's width and height: it leans away, its right and lower corners running off the card.
inline constexpr std::array<Point2, 4> SPLASH_QUAD{{{0.5, 0.17}, {1.02, 0.09}, {1.2, 1.02}, {0.33, 1.16}}};
inline constexpr double SPLASH_SHEEN = 0.22;
inline constexpr double SPLASH_OPACITY = 0.72;
inline constexpr int SPLASH_MIN_FRAME_WIDTH = 800;
inline constexpr int SPLASH_MIN_FRAME_HEIGHT = 420;
inline constexpr QRgb SPLASH_SHEEN_LIGHT = 0xFFFFFAEB;  // 255, 250, 235
inline constexpr QRgb SPLASH_WHITE_DISC = 0xFFF0E6C8;   // 240, 230, 200: a piece without a picture
inline constexpr QRgb SPLASH_BLACK_DISC = 0xFF1E1E1E;
inline constexpr const char* SPLASH_DEFAULT_LIGHT = "#DECDAC";
inline constexpr const char* SPLASH_DEFAULT_DARK = "#8C6848";
inline constexpr const char* SPLASH_DEFAULT_FRAME = "#4A2E1C";

class SplashGame {
public:
    // `pieces` may be null (discs are drawn); `moves` replaces the three famous games.
    SplashGame(PieceTheme* pieces, QColor light = QColor(SPLASH_DEFAULT_LIGHT),
               QColor dark = QColor(SPLASH_DEFAULT_DARK), QColor frame = QColor(SPLASH_DEFAULT_FRAME),
               std::optional<std::vector<std::string>> moves = std::nullopt, double opacity = SPLASH_OPACITY);

    // One RGB frame of `width` x `height` on `background`. Throws when the lean cannot be fitted.
    [[nodiscard]] QImage render(int width, int height, QColor background);
    void advance() { timeline_.advance(); }
    void reset() { timeline_.reset(); }

    [[nodiscard]] const SplashTimeline& timeline() const { return timeline_; }
    // The flat board as the frame shows it before the lean (536 square, opaque).
    [[nodiscard]] QImage compose();

private:
    [[nodiscard]] const QImage& _piece(chess::Piece piece);
    [[nodiscard]] const QImage& _still_layer();

    PieceTheme* pieces_;
    QColor light_, dark_, frame_;
    double opacity_;
    SplashTimeline timeline_;
    QImage board_;  // squares and frame, drawn once
    std::map<chess::Piece, QImage> piece_images_;
    QImage still_;  // the pieces that do not move, for one game and ply
    std::optional<std::tuple<int, int, bool>> still_key_;
};

}  // namespace kx
