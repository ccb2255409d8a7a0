#pragma once
// Draws the wooden board from a `BoardScene`: the two frames, the squares' wood, the indicator squares
// (filled in SQUARE mode, LEDs at their corners in LED mode), the coach's green LEDs, the pieces, the
// file letters and rank numbers, and a piece sliding from one square to another.
//
// `draw_board` is a function of the scene, the canvas size and the palette in force; it keeps nothing
// but the image caches (wood textures, LEDs, the piece theme's pieces). User-interface thread only.

#include <QSize>
#include <array>
#include <optional>
#include <string_view>

#include "core/console/board_geometry.h"
#include "core/chess/types.h"
#include "render/move_led.h"

class QPainter;

namespace kx {

namespace chess {
class Board;
}
class PieceTheme;

enum class IndicatorMode { led, square };

inline constexpr std::string_view COORDINATE_FONT = "MicrogrammaDMedExt";
inline constexpr double COORDINATE_POINTS = 10;
inline constexpr double COORDINATE_OFFSET = 18;  // from the board's edge to the centre of a label
inline constexpr double OUTER_FRAME_SHADE = 1.7;
inline constexpr double INNER_FRAME_SHADE = 0.35;

inline constexpr std::array<chess::Piece, 64> NO_PIECES = [] {
    std::array<chess::Piece, 64> pieces{};
    pieces.fill(chess::NO_PIECE);
    return pieces;
}();

// "LED" or "SQUARE"; nothing for anything else.
[[nodiscard]] std::optional<IndicatorMode> indicator_mode_from_name(std::string_view name);

struct SquarePair {
    chess::Square from = chess::NO_SQUARE;
    chess::Square to = chess::NO_SQUARE;
    bool operator==(const SquarePair&) const = default;
};

// A piece on its way: the piece standing on `move.to` is drawn `progress` (0..1, eased) of the way
// from the centre of `move.from` to the centre of `move.to`, and not on `move.to` itself.
struct MoveAnimation {
    SquarePair move;
    double progress = 0;
};

struct BoardScene {
    std::array<chess::Piece, 64> pieces = NO_PIECES;
    bool flipped = false;
    BoardView view = BoardView::standard;
    std::optional<double> museum_width;  // the museum screen stands at the board's left
    std::optional<chess::Square> selected;
    std::optional<SquarePair> last_move;
    IndicatorMode indicator_mode = IndicatorMode::led;
    bool indicator_visible = false;  // LED mode: the last move's LEDs are lit
    std::optional<SquarePair> hint;
    bool hint_visible = false;  // the hint's blink is on
    std::optional<SquarePair> coach;
    bool coach_flash = false;  // the coach's flash is on
    LedLevel led_level = LED_LEVELS[0];
    std::optional<MoveAnimation> animation;
};

[[nodiscard]] std::array<chess::Piece, 64> board_pieces(const chess::Board& board);
[[nodiscard]] BoardGeometry scene_geometry(const BoardScene& scene, QSize canvas);

// Clears the canvas to BACKGROUND and draws the scene on it; nothing more when the canvas has no room for
// a board. `pieces` may be null (no pieces drawn). Returns where the board was drawn.
BoardGeometry draw_board(QPainter& painter, QSize canvas, const BoardScene& scene, PieceTheme* pieces);

}  // namespace kx
