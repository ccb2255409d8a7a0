#pragma once
// One six-digit time of the chess clock as a fluorescent seven-segment display: unlit segments as dark
// ghosts, lit ones with a wide soft halo, a tight bright halo, the phosphor colour and a hotter centre.
// Geometry is in design pixels at scale 1.0 and multiplied by the scale.
//
// `render` keeps the last 64 images (least recently used out), so a tick that changes one side's
// seconds costs one display. User-interface thread only: the cache is unguarded.

#include <QImage>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::clock_display {

inline constexpr int WIDTH = 158;
inline constexpr int HEIGHT = 36;
inline constexpr std::array<int, 6> DIGIT_X{2, 25, 57, 80, 112, 135};
inline constexpr int DIGIT_Y = 4;
inline constexpr int CELL_W = 20;
inline constexpr int CELL_H = 28;

struct ColonSlot {
    int slot;  // the colon stands before this cell
    int x;
};
inline constexpr std::array<ColonSlot, 2> COLON_X{{{2, 51}, {4, 106}}};
inline constexpr int COLON_DOT = 4;
inline constexpr std::array<int, 2> COLON_DOT_Y{12, 21};

inline constexpr std::string_view BACKGROUND = "#101214";
inline constexpr int SUPERSAMPLE = 3;
inline constexpr size_t CACHE_SIZE = 64;
inline constexpr double SEGMENT_RADIUS = 1.2;
inline constexpr double PANE_RADIUS = 6.0;
inline constexpr int PANE_LIFT = 22;

// A segment's box from the cell's top-left corner.
struct Segment {
    char name;
    int left, top, right, bottom;
};
inline constexpr std::array<Segment, 7> SEGMENTS{{
    {'a', 3, 0, 16, 4},
    {'b', 16, 4, 20, 12},
    {'c', 16, 16, 20, 24},
    {'d', 3, 24, 16, 28},
    {'e', 0, 16, 4, 24},
    {'f', 0, 4, 4, 12},
    {'g', 3, 12, 16, 16},
}};

struct SegmentPattern {
    char32_t character;
    std::string_view lit;
};
inline constexpr std::array<SegmentPattern, 12> SEGMENT_MAP{{
    {U'0', "abcdef"},
    {U'1', "bc"},
    {U'2', "abdeg"},
    {U'3', "abcdg"},
    {U'4', "bcfg"},
    {U'5', "acdfg"},
    {U'6', "acdefg"},
    {U'7', "abc"},
    {U'8', "abcdefg"},
    {U'9', "abcdfg"},
    {U'-', "g"},
    {U' ', ""},
}};

struct Phosphor {
    std::string_view name;
    std::string_view dim, core, hot, glow;
};
inline constexpr std::array<Phosphor, 3> PALETTES{{
    {"AMBER", "#403B2B", "#FFD98A", "#FFF3D0", "#FF9A1E"},
    {"GREEN", "#1C3632", "#B8FFEC", "#F2FFFB", "#22F0B8"},
    {"RED", "#3A1A16", "#FF4A3A", "#FF5A48", "#FF1E0A"},
}};

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> THEME_PALETTE{{
    {"WALNUT", "AMBER"},
    {"GRAPHITE", "RED"},
    {"GREEN", "GREEN"},
    {"BLUE", "GREEN"},
}};

using Cells = std::array<char32_t, 6>;

// The phosphor of a console scheme (compared in capitals); AMBER for any other name.
[[nodiscard]] std::string_view palette_for_theme(std::string_view theme);
// The phosphor of a palette name; AMBER for a name not in the table.
[[nodiscard]] const Phosphor& phosphor(std::string_view palette);

// The text's characters without colons, the last six, right-aligned with blanks in front.
[[nodiscard]] Cells cells(std::string_view text);
// The colon slots that are lit: 4 always, 2 when cell 1 shows something (an hour is shown).
[[nodiscard]] std::vector<int> lit_colons(const Cells& cells);
// The segments a character lights ("" for a blank or any character the map lacks).
[[nodiscard]] std::string_view lit_segments(char32_t character);

struct Masks {
    QImage lit;    // grey, 255 where a lit element is
    QImage ghost;  // grey, 255 where an unlit element is
};
// Both masks at three times the display size for `scale`.
[[nodiscard]] Masks masks(std::string_view text, double scale);

// The display as an opaque image of round(158 x scale) x round(36 x scale). Without `pane` the display's
// own lighter glass box is left out (for displays sharing one sheet of glass).
[[nodiscard]] QImage render(std::string_view text, double scale = 1.0, std::string_view palette = "AMBER",
                            std::string_view background = BACKGROUND, bool pane = true);

// How many displays are cached, and how many were drawn since the process started (for tests).
[[nodiscard]] size_t cache_size();
[[nodiscard]] size_t draw_count();
void clear_cache();

}  // namespace kx::clock_display
