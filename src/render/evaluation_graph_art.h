#pragma once
// The evaluation graph as a dot-matrix LCD strip in the engine display's colours: a bar of lit dots
// per position from the middle row (level) up for White and down for Black, the ghost grid of the
// unlit dots, the middle row half lit, the position shown as a column of faint dots and each blunder
// as a lit dot on the top and bottom rows. Pure image work: the picture and a size in, an image out.

#include <QImage>
#include <optional>
#include <string_view>
#include <vector>

namespace kx::evaluation_graph_art {

inline constexpr double DOT_PITCH = 3.0;  // pixels at 96 dpi; callers multiply it by the display scale
inline constexpr double DOT_FILL = 0.72;  // of the pitch
inline constexpr int MIN_ROWS = 9;

struct GraphPicture {
    std::vector<std::optional<double>> heights;  // one per position, -1..1; nothing: not known
    std::vector<int> blunders;                   // positions
    std::optional<int> shown;                    // the position on the board
    std::string_view palette = "UNLIT";          // an LCD palette name
};

// An opaque image of `size` (each side at least 8).
[[nodiscard]] QImage render(const GraphPicture& picture, QSize size, double pitch = DOT_PITCH);
// The position drawn under `point` of such an image showing `positions` of them; nothing outside
// the dots or for an empty graph.
[[nodiscard]] std::optional<int> position_at(QPoint point, QSize size, int positions, double pitch = DOT_PITCH);

}  // namespace kx::evaluation_graph_art
