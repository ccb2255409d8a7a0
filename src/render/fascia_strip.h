#pragma once
// The nameplate across the top of the console in the STANDARD view: the product name and model, the
// marking with its red rule, the machined groove and the SYSTEM STATUS window with its LED, caption
// and status text. And the smaller nameplate at the top of the right panel in the MAXIMIZED view.
//
// Fonts come from render/console_fonts (register them first); the surfaces from render/fascia_panel,
// which caches them, so a redraw costs the text and one LED. User-interface thread only.

#include <QImage>
#include <QPointF>
#include <QSize>
#include <string_view>

namespace kx {

struct QuellonPalette;

inline constexpr std::string_view FASCIA_NAME = "KELMORATHIX";
inline constexpr std::string_view FASCIA_MODEL = "3100";
inline constexpr std::string_view FASCIA_MARKING = "P R O F E S S I O N A L   C H E S S   S Y S T E M";
inline constexpr std::string_view STATUS_CAPTION = "SYSTEM STATUS";
// The widest status the window is sized for.
inline constexpr std::string_view STATUS_SIZING_TEXT = "ENGINE CONTROL: FIXED DEPTH 30";

inline constexpr std::string_view FASCIA_NAME_COLOUR = "#E6C784";
inline constexpr std::string_view FASCIA_MODEL_COLOUR = "#F0D797";
inline constexpr std::string_view FASCIA_RULE_COLOUR = "#B6523F";
inline constexpr std::string_view FASCIA_MARKING_COLOUR = "#FF6658";
inline constexpr std::string_view STATUS_CAPTION_COLOUR = "#D88742";
inline constexpr std::string_view BOARD_LED_RED = "#FF1C00";
inline constexpr int STATUS_LED_DIAMETER = 7;
inline constexpr double STATUS_LED_GLOW = 0.22;

struct FasciaFont {
    std::string_view family;
    double points;
    bool bold = false;
};
inline constexpr FasciaFont FASCIA_NAME_FONT{"MicrogrammaDMedExt", 20};
inline constexpr FasciaFont FASCIA_MODEL_FONT{"MicrogrammaDMedExt", 22};
inline constexpr FasciaFont FASCIA_MARKING_FONT{"Bahnschrift SemiCondensed", 8, true};
inline constexpr FasciaFont STATUS_CAPTION_FONT{"Bahnschrift SemiCondensed", 8, true};
inline constexpr FasciaFont STATUS_FONT{"MicrogrammaDMedExt", 10};
// The status window's size comes from these, so it does not change with the fonts in use.
inline constexpr FasciaFont DESIGN_CAPTION_FONT{"Bahnschrift SemiCondensed", 6, true};
inline constexpr FasciaFont DESIGN_STATUS_FONT{"MicrogrammaDMedExt", 9};
inline constexpr int FASCIA_EDGE_MARGIN = 14;
inline constexpr int FASCIA_NARROW_CANVAS = 60;  // a canvas this narrow is not laid out yet
inline constexpr double PANEL_FASCIA_MIN_NAME_POINTS = 12;

struct FasciaMetrics {
    int model_offset = 0;  // from the name's left edge to the model's
    int title_width = 0;   // name and model
    int marking_width = 0;
    int caption_height = 0;      // line spacing of the status caption font
    int status_line_height = 0;  // line spacing of the status font
    QSize status_window;
    int strip_height = 0;
    int minimum_width = 0;  // the window's minimum width for the fascia
    int status_room = 0;    // the room a status line has in the glass, for wrap_status
};
[[nodiscard]] FasciaMetrics fascia_metrics();

// The width of a status text in the status font: the measure for wrap_status.
[[nodiscard]] double status_text_width(std::string_view text);

// Where caption, status text (top-left corners) and LED (centre) stand in a status window of `window`
// size, for a status of `line_count` lines (at least 1).
struct StatusLayout {
    QPointF caption;
    QPointF text;
    QPointF led_centre;
};
[[nodiscard]] StatusLayout layout_status_window(QSize window, int line_count, int caption_height,
                                                int status_line_height);

// The strip `width` wide (the minimum width while `width` is 60 or less), strip_height high, showing
// `status` in the status window, broken by wrap_status for the room the glass has.
[[nodiscard]] QImage draw_header(int width, std::string_view status, const QuellonPalette& colours);
// The status window's top-left corner in a strip drawn `width` wide.
[[nodiscard]] QPoint status_window_origin(int width, const FasciaMetrics& metrics);

// The MAXIMIZED view's nameplate: its height, the fonts it shrinks to for a width (together, a point
// at a time, the name no smaller than 12 points), and its picture `width` wide (the effective panel
// width while `width` is 60 or less).
struct PanelFasciaFonts {
    double name_points;
    double model_points;
};
[[nodiscard]] int panel_fascia_height();
[[nodiscard]] PanelFasciaFonts panel_fascia_fonts(int width);
[[nodiscard]] QImage draw_panel_fascia(int width, int effective_panel_width, const QuellonPalette& colours);

}  // namespace kx
