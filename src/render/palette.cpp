#include "render/palette.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kx {

// clang-format off
// name, DECK, BAY, BACKGROUND, PANEL, PANEL_DARK, BEZEL, BRONZE, BRONZE_DARK, CONTROL, CONTROL_ACTIVE,
// BOARD_DARK, DARK_TEXTURE_COLORS
const std::array<SchemeColours, 4> APPLICATION_THEMES{{
    {"WALNUT", "#312218", "#181411", "#181411", "#6B4329", "#241A15", "#4A2E1D", "#A27449", "#6B4329", "#6B4329",
     "#A27449", "#A96F56", {"#B98067", "#9F654F", "#B4775F", "#A66A53"}},
    {"BLUE", "#16283C", "#101A28", "#101A28", "#24496A", "#172B40", "#183650", "#477CA5", "#24496A", "#285878",
     "#5792BA", "#527B98", {"#638CA5", "#466C87", "#7096AD", "#587F99"}},
    {"GREEN", "#182D23", "#111C17", "#111C17", "#28543F", "#172C23", "#1D3D2D", "#4D8A67", "#28543F", "#2E654A",
     "#64A47D", "#527B61", {"#648A70", "#456A52", "#70977C", "#587D64"}},
    {"GRAPHITE", "#1B1C1D", "#101112", "#101112", "#353738", "#1B1C1D", "#262829", "#6A6D6F", "#3D3F41", "#414345",
     "#626568", "#737678", {"#7D8082", "#696C6E", "#85888A", "#707375"}},
}};
// clang-format on

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int _hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Rgb _parse(std::string_view text) {
    if (text.size() == 4 && text[0] == '#') {
        int v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = _hex_digit(text[i + 1]);
            if (v[i] < 0) return {};
            v[i] *= 17;
        }
        return {v[0], v[1], v[2]};
    }
    if (text.size() != 7 || text[0] != '#') return {};
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = _hex_digit(text[i + 1]);
        if (v[i] < 0) return {};
    }
    return {v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
}

std::string _format(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                  std::clamp(b, 0, 255));
    return text;
}

}  // namespace

QuellonPalette& palette() {
    static QuellonPalette instance;
    return instance;
}

const SchemeColours* find_scheme(std::string_view name) {
    const auto found = std::find_if(APPLICATION_THEMES.begin(), APPLICATION_THEMES.end(),
                                    [&](const SchemeColours& scheme) { return scheme.name == name; });
    return found == APPLICATION_THEMES.end() ? nullptr : &*found;
}

bool apply_scheme(QuellonPalette& target, std::string_view name) {
    const SchemeColours* scheme = find_scheme(name);
    if (!scheme) return false;
    target.DECK = scheme->deck;
    target.BAY = scheme->bay;
    target.BACKGROUND = scheme->background;
    target.PANEL = scheme->panel;
    target.PANEL_DARK = scheme->panel_dark;
    target.BEZEL = scheme->bezel;
    target.BRONZE = scheme->bronze;
    target.BRONZE_DARK = scheme->bronze_dark;
    target.CONTROL = scheme->control;
    target.CONTROL_ACTIVE = scheme->control_active;
    target.BOARD_DARK = scheme->board_dark;
    for (size_t i = 0; i < scheme->dark_texture_colors.size(); ++i)
        target.DARK_TEXTURE_COLORS[i] = scheme->dark_texture_colors[i];
    return true;
}

std::string shade(std::string_view colour, double factor) {
    const Rgb c = _parse(colour);
    const auto channel = [factor](int v) {
        if (factor <= 1.0) return static_cast<int>(v * factor);
        return static_cast<int>(v + (255 - v) * std::min(1.0, factor - 1.0));
    };
    return _format(channel(c.r), channel(c.g), channel(c.b));
}

std::string mix(std::string_view a, std::string_view b, double t) {
    const Rgb x = _parse(a);
    const Rgb y = _parse(b);
    // std::nearbyint rounds half to even under the default rounding mode.
    const auto channel = [t](int p, int q) { return static_cast<int>(std::nearbyint(p + (q - p) * t)); };
    return _format(channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b));
}

QColor to_qcolor(std::string_view colour) {
    const Rgb c = _parse(colour);
    return QColor(c.r, c.g, c.b);
}

std::string to_hex(const QColor& colour) { return _format(colour.red(), colour.green(), colour.blue()); }

}  // namespace kx
