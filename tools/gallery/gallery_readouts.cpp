// The clock and the LCD for the gallery.

#include <QPainter>
#include <algorithm>

#include "gallery_pictures.h"
#include "render/clock_display.h"
#include "render/clock_window.h"
#include "render/display_frame.h"
#include "render/image_ops.h"
#include "render/lcd_display.h"
#include "render/palette.h"
#include "ui/clock_window_canvas.h"

namespace kx::gallery {

namespace {

// Draws the clock faces, the LCD readouts and the LCD font sheet, and hands them back as named
// pictures for the caller to save. Single displays are rendered first, then set in rows by
// _beside, and the rows are stacked by _below. The scheme argument picks only the phosphor or
// backlight and the file name; the surroundings come from palette(), so the same scheme must
// already be applied there. In the last line the escape takes exactly four hex digits, so the FF
// after it are letters of the word.
const std::vector<std::string> READOUT{
    "TREVA96  WHITE  23.", "DEPTH 18/27   +0.42", "Nf3 d5 g3 c6 Bg2 Bf4",
    "NODES 12.4M 1.9MN/S", "TIME 0:06  PV 1/3",   "SIZILIANISCH: \u00D6FFNUNG",
};

// Pictures side by side, `gap` apart, on `background`.
QImage _beside(const std::vector<QImage>& images, std::string_view background, int gap = 12) {
    // Starting with one gap and adding one per image leaves a gap at both ends: two images of 100
    // give 12 + 112 + 112 = 236. Images are aligned at the top.
    int width = gap, height = 0;
    for (const QImage& image : images) width += image.width() + gap, height = std::max(height, image.height());
    QImage out = colour_image({width, height + 2 * gap}, to_qcolor(background));
    QPainter painter(&out);
    int x = gap;
    for (const QImage& image : images) {
        painter.drawImage(x, gap, image);
        x += image.width() + gap;
    }
    return out;
}

// Adds no space of its own, since the rows it is given already carry a margin from _beside.
QImage _below(const std::vector<QImage>& images, std::string_view background) {
    int width = 0, height = 0;
    for (const QImage& image : images) width = std::max(width, image.width()), height += image.height();
    QImage out = colour_image({width, height}, to_qcolor(background));
    QPainter painter(&out);
    int y = 0;
    for (const QImage& image : images) {
        painter.drawImage(0, y, image);
        y += image.height();
    }
    return out;
}

QImage _face(int width, double scale, const ClockFaceContent& content) {
    ClockWindowCanvas canvas;
    canvas.resize(width, clock_window::height_for(scale));
    // The content is copied because its scale must match the one that set the canvas height. The
    // 1.0 stored in the caller's content is thus replaced, for instance by 1.4 for the largest
    // face.
    ClockFaceContent shown = content;
    shown.scale = scale;
    canvas.show_face(shown);
    return canvas.picture();
}

// The LCD behind glass in a window of `window`, as the engine output box shows it.
QImage _lcd_window(QSize window, const std::vector<std::string>& lines, std::string_view lcd_palette) {
    // The character grid is worked out from the space inside the glass, and the same size goes to
    // render, so the display fits the opening it is put behind.
    const QSize inside = inner_size(window).size;
    const lcd_display::ModuleSize module = lcd_display::geometry(inside, lcd_display::COLUMNS, lcd_display::MAX_PITCH);
    return glass(window, lcd_display::render(lines, module.columns, module.rows, inside, lcd_palette), palette().PANEL);
}

}  // namespace

std::vector<NamedPicture> clock_pictures(std::string_view scheme) {
    const std::string phosphor(clock_display::palette_for_theme(scheme));
    const QuellonPalette& p = palette();
    const ClockFaceContent running{"04:05", "1:40:59", "5 MIN / GAME", 1.0, phosphor};
    const ClockFaceContent idle{"--:--", "--:--", "NO CLOCK\nFIXED DEPTH 12", 1.0, phosphor};
    const QImage faces = _beside({_face(340, 1.0, running), _face(300, 1.0, idle), _face(470, 1.4, running)}, p.BAY);
    std::vector<QImage> displays;
    // Covers short and long times, the dashes of an idle clock, and eight digits without a colon.
    for (const char* text : {"00:00", "9:59:59", "59:59", "--:--", "12345678"})
        displays.push_back(clock_display::render(text, 1.0, phosphor));
    // The digit 8 lights all seven segments, so at double scale the full shape of each digit can
    // be checked.
    displays.push_back(clock_display::render("88:88:88", 2.0, phosphor));
    return {{"clock_" + std::string(scheme) + ".png", _below({faces, _beside(displays, p.BAY)}, p.BAY)}};
}

std::vector<NamedPicture> lcd_pictures(std::string_view scheme) {
    const QuellonPalette& p = palette();
    const std::string backlight(lcd_display::backlight_for_theme(scheme));
    // The end is exclusive: this takes the three lines from DEPTH to NODES, for the windows too
    // low for all six.
    const std::vector<std::string> short_readout(READOUT.begin() + 1, READOUT.begin() + 4);
    // The same text unlit and backlit, so only the lighting differs between the two.
    const QImage usual =
        _beside({_lcd_window({340, 160}, READOUT, "UNLIT"), _lcd_window({340, 160}, READOUT, backlight)}, p.PANEL);
    const QImage wide = _beside({_lcd_window({820, 76}, short_readout, backlight)}, p.PANEL);
    const QImage large =
        _beside({_lcd_window({600, 170}, READOUT, "UNLIT"), _lcd_window({300, 90}, short_readout, backlight)}, p.PANEL);
    return {{"lcd_" + std::string(scheme) + ".png", _below({usual, wide, large}, p.PANEL)}};
}

NamedPicture lcd_glyph_sheet() {
    std::vector<std::string> lines;
    std::u32string line;
    for (const lcd_display::GlyphEntry& entry : lcd_display::GLYPHS) {
        line.push_back(entry.character);
        // A full line of 24 glyphs is converted to UTF-8, stored and cleared, so each character of
        // the font takes one cell in table order.
        if (line.size() == 24) lines.push_back(QString::fromStdU32String(line).toStdString()), line.clear();
    }
    // Stores the glyphs left over after the last full line; if the count divides by 24, this is an
    // empty line that still takes a row.
    lines.push_back(QString::fromStdU32String(line).toStdString());
    lines.push_back("\u00F1\u00E9\u00F8\u0131\u203E\u2014\u201E\u20AC\u00C5\uFB01");  // fallbacks
    const int rows = static_cast<int>(lines.size());
    // Gives each column 24 pixels and each row 32, with 8 over: 584 wide, and 200 high for 6 rows.
    // The height follows the line count, so a larger font makes a taller sheet.
    const QSize size(24 * 6 * 4 + 8, rows * 8 * 4 + 8);
    QImage sheet = _beside(
        {lcd_display::render(lines, 24, rows, size, "UNLIT"), lcd_display::render(lines, 24, rows, size, "BLUE")},
        "#181411");
    return {"lcd_glyphs.png", sheet};
}

}  // namespace kx::gallery
