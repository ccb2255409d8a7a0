#pragma once
// The console's colours: the process-wide palette `QuellonPalette`, its four schemes and the colour
// arithmetic every instrument shares. Colours are "#RRGGBB" texts; what this file produces is written
// with upper-case hexadecimal digits.
//
// The palette is read by every drawing and changed only by `apply_scheme`, on the user-interface
// thread between redraws; nothing here locks.

#include <array>
#include <string>
#include <string_view>

class QColor;

namespace kx {

// Walnut materials.
inline constexpr std::string_view MAIN_WALNUT = "#181411";
inline constexpr std::string_view RECESSED = "#241A15";
inline constexpr std::string_view WALNUT_EDGE = "#4A2E1D";
inline constexpr std::string_view WALNUT_BODY = "#6B4329";
inline constexpr std::string_view WALNUT_HIGHLIGHT = "#A27449";
inline constexpr std::string_view PARCHMENT = "#E7D2A2";
inline constexpr std::string_view GOLD = "#D3A447";

// The twelve role colours a scheme replaces.
struct SchemeColours {
    std::string_view name;
    std::string_view deck, bay, background, panel, panel_dark, bezel, bronze, bronze_dark, control, control_active,
        board_dark;
    std::array<std::string_view, 4> dark_texture_colors;
};

// In the order WALNUT, BLUE, GREEN, GRAPHITE (the order of SCHEME_NAMES).
extern const std::array<SchemeColours, 4> APPLICATION_THEMES;

struct QuellonPalette {
    // Roles no scheme changes.
    std::string IVORY{PARCHMENT};
    std::string AMBER{GOLD};
    std::string OCHRE{GOLD};
    std::string CYAN = "#C3B58C";
    std::string MUTED = "#B39462";
    std::string BOARD_LIGHT = "#E8D8C2";
    double LIGHT_TEXTURE_INTENSITY = 0.05;
    double DARK_TEXTURE_INTENSITY = 0.05;
    std::string LAST_MOVE = "#D3A447";
    std::string COORDINATE = "#D3A447";
    std::string MOVE_LED = "#FF2A1A";
    std::string VFD_BACKGROUND = "#101214";
    std::string VFD_ON = "#FFD98A";

    // Roles each scheme sets; these are the WALNUT values.
    std::string DECK = "#312218";
    std::string BAY = "#181411";
    std::string BACKGROUND = "#181411";
    std::string PANEL = "#6B4329";
    std::string PANEL_DARK = "#241A15";
    std::string BEZEL = "#4A2E1D";
    std::string BRONZE = "#A27449";
    std::string BRONZE_DARK = "#6B4329";
    std::string CONTROL = "#6B4329";
    std::string CONTROL_ACTIVE = "#A27449";
    std::string BOARD_DARK = "#A96F56";
    std::array<std::string, 4> DARK_TEXTURE_COLORS{"#B98067", "#9F654F", "#B4775F", "#A66A53"};
};

// The one palette of the process.
[[nodiscard]] QuellonPalette& palette();

// Copies the named scheme's role colours into `target`; false (and nothing changed) for an unknown name.
bool apply_scheme(QuellonPalette& target, std::string_view name);
[[nodiscard]] const SchemeColours* find_scheme(std::string_view name);

// Darkens (factor <= 1: channel * factor) or lightens (factor > 1: channel + (255 - channel) *
// min(1, factor - 1)); channels truncated. An unreadable colour is taken as black.
[[nodiscard]] std::string shade(std::string_view colour, double factor);
// The colour the fraction t of the way from a to b, each channel rounded half to even.
[[nodiscard]] std::string mix(std::string_view a, std::string_view b, double t);

// "#RRGGBB" (or "#RGB") to a colour; an unreadable text gives opaque black.
[[nodiscard]] QColor to_qcolor(std::string_view colour);
[[nodiscard]] std::string to_hex(const QColor& colour);

}  // namespace kx
