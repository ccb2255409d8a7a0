#pragma once
// The whole chess clock face: one sheet of smoked glass holding both players' time displays, right-
// aligned one under the other, behind the metal bezel of the glass window; plus the points where the
// console prints the title, the two side labels and the info line.
//
// Faces are cached by everything that determines them (a few only: the console shows one face, and a
// tick changes a text). User-interface thread only.

#include <QImage>
#include <QPoint>
#include <string_view>

namespace kx::clock_window {

inline constexpr std::string_view GLASS = "#090B0E";
inline constexpr int MARGIN_X = 12;
inline constexpr int MARGIN_Y = 8;
inline constexpr int TITLE_H = 16;
inline constexpr int INFO_H = 26;
inline constexpr int GAP = 6;
inline constexpr int ROWS_TOP = 20;  // from the top margin to White's display
inline constexpr QSize MIN_SIZE{60, 40};
inline constexpr size_t CACHE_SIZE = 8;

struct FacePoints {
    QPoint title;  // top-left anchor of the title
    QPoint white;  // left-centre anchors of the row labels
    QPoint black;
    QPoint info;  // bottom-left anchor of the info line
};

struct Face {
    QImage image;  // opaque, of the size asked for (at least 60 x 40)
    FacePoints points;
};

// The glass's height for `scale`: round(146 x scale).
[[nodiscard]] int glass_height(double scale);
// The face's height for `scale`: the glass plus twice the bezel inset of a window that high (160 at 1.0).
[[nodiscard]] int height_for(double scale);

// The face of `size` with White's and Black's times on `panel`, in a palette of the clock display.
[[nodiscard]] Face render(std::string_view white, std::string_view black, QSize size, double scale,
                          std::string_view palette, std::string_view panel);

[[nodiscard]] size_t cache_size();

}  // namespace kx::clock_window
