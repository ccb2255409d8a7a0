// gallery <folder>: draws every console instrument in each of the four schemes and a few sizes into
// PNG files in <folder>, plus "contact_sheet.png" with all of them. File names:
//   keys_<SCHEME>.png        long push keys on the deck and on the bay, in every state
//   keycaps_<SCHEME>.png     message-box keys, normal / hover / pressed / disabled, at two scales
//   led_<D>_<STATE>.png      LED lenses alone (transparent), D = 6, 7, 12, 24
//   glass_<SCHEME>_<W>x<H>.png  glass windows around a sample display
//   fascia_<SCHEME>.png      fascia strip with one and two status lines, the panel fascia, deck edge below
//   deck_<SCHEME>.png        the control deck wide, narrow with the support key, and as a keypad plate
//   pieces_<SET FOLDER>.png  a piece set at 40, 64, 100 and 160 pixels on light and dark squares
//   clock_<SCHEME>.png       clock faces and single seven-segment displays
//   lcd_<SCHEME>.png         the dot-matrix readout unlit and backlit; lcd_glyphs.png, its whole font
//   dialogs_<SCHEME>.png, scrollbar_<SCHEME>.png, stepper_<SCHEME>.png   the console's own controls
//   board_<SCHEME>.png       the board with the LED indicator, a hint and the coach lit; beside it turned,
//                            with the SQUARE indicator
// Exit status 0 when every file was written.

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/console/console_options.h"
#include "gallery_pictures.h"
#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/fascia_panel.h"
#include "render/fascia_strip.h"
#include "render/image_ops.h"
#include "render/key_cap_art.h"
#include "render/led_layer.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "render/push_button_art.h"

namespace {

using namespace kx;

// Draws the instruments into memory as named pictures, writes each to its own file, and finally
// packs them onto one contact sheet. The drawing helpers read their colours from the shared
// palette(), so main applies a scheme first and draws that scheme's pictures before it moves on to
// the next. Small parts are drawn alone and then joined by _row and _column into one picture per
// subject. Pictures from the gallery namespace join the same list, so naming, saving and the sheet
// treat them alike. A failed write is reported and remembered, but the remaining files are still
// written.
constexpr double CAPTION_PX = 8.0 * 96.0 / 72.0;  // the caption font at 96 dots per inch
// Serves as the sheet's outer margin as well as the space between pictures, which is why
// _contact_sheet starts both x and y here.
constexpr int SHEET_GAP = 12;

// The name is the bare file name with its suffix, from which QImage::save picks the format. main
// also tests its "led_" prefix, so renaming those files changes how they look on the sheet.
struct Picture {
    std::string name;
    QImage image;
};

QString _q(const std::string& text) { return QString::fromStdString(text); }

// One push key as the console stacks it: LED (optional), caption, 1 pixel, face.
QImage _push_button(const std::string& caption, std::string_view background, bool led, bool lit, bool pressed,
                    bool enabled, int columns) {
    // Without an LED this stays a null image of width 0, so it has no effect on the width below.
    const QImage led_image = led ? key_led_image(background, palette().MOVE_LED, lit, enabled) : QImage();
    const std::string wrapped = wrap_caption(caption, columns, 2);
    // A disabled key shows its caption in the palette's BEZEL colour instead of KEY_CAPTION.
    const QImage text = caption_image(split_lines(wrapped), enabled ? KEY_CAPTION : std::string_view(palette().BEZEL),
                                      background, CAPTION_FONT.family, CAPTION_PX, columns, 2, CAPTION_FONT.bold);
    const QImage face = key_face_image(background, pressed, enabled);
    // The widest part sets the width and the others are centred on it, so a long caption widens
    // the whole key and is not cut.
    const int width = std::max({led_image.width(), text.width(), face.width()});
    const int height = (led ? led_image.height() : 0) + text.height() + 1 + face.height();
    QImage out = colour_image({width, height}, to_qcolor(background));
    QPainter painter(&out);
    int y = 0;
    if (led) {
        painter.drawImage((width - led_image.width()) / 2, y, led_image);
        y += led_image.height();
    }
    painter.drawImage((width - text.width()) / 2, y, text);
    y += text.height() + 1;
    painter.drawImage((width - face.width()) / 2, y, face);
    return out;
}

// Pictures side by side on `background`, `gap` apart, with a margin.
QImage _row(const std::vector<QImage>& images, std::string_view background, int gap = 10, int margin = 12) {
    // Every image adds its width and a gap, and the gap after the last one is taken off when the
    // image is made. Two images of 50 with gap 10 and margin 12 give 24 + 60 + 60 - 10 = 134.
    int width = margin * 2, height = 0;
    for (const QImage& image : images) width += image.width() + gap, height = std::max(height, image.height());
    QImage out = colour_image({width - gap, height + 2 * margin}, to_qcolor(background));
    QPainter painter(&out);
    int x = margin;
    for (const QImage& image : images) {
        // Images lower than the tallest are centred vertically, so keys with one and two caption
        // lines share a middle line.
        painter.drawImage(x, margin + (height - image.height()) / 2, image);
        x += image.width() + gap;
    }
    return out;
}

// Stacks pictures flush left without a margin; to the right of a narrower picture the background
// shows. The height is kept at 1 or more, since an empty list with a gap would otherwise make it
// negative.
QImage _column(const std::vector<QImage>& images, std::string_view background, int gap = 0) {
    int width = 0, height = 0;
    for (const QImage& image : images) width = std::max(width, image.width()), height += image.height() + gap;
    QImage out = colour_image({width, std::max(1, height - gap)}, to_qcolor(background));
    QPainter painter(&out);
    int y = 0;
    for (const QImage& image : images) {
        painter.drawImage(0, y, image);
        y += image.height() + gap;
    }
    return out;
}

// The flags passed to _push_button are, in order, LED, lit, pressed and enabled, followed by the
// caption columns. Deck keys have no LED and 8 columns, bay keys have an LED and 6.
QImage _keys(std::string_view scheme) {
    const QuellonPalette& p = palette();
    const std::vector<std::string> captions{"NEW GAME", "ENGINE SETTINGS", "TAKE BACK", "HINT"};
    std::vector<QImage> deck_row;
    for (size_t i = 0; i < captions.size(); ++i) {
        // Each caption appears twice in a row, released and then pressed, so the two faces can be
        // compared directly.
        deck_row.push_back(_push_button(captions[i], p.DECK, false, false, false, true, 8));
        deck_row.push_back(_push_button(captions[i], p.DECK, false, false, true, true, 8));
    }
    deck_row.push_back(_push_button("SETUP", p.DECK, false, false, false, false, 8));
    std::vector<QImage> bay_row;
    for (const char* caption : {"ANALYSE", "PAUSE", "LIGHT", "◄ BACK", "▲", "▼"}) {
        bay_row.push_back(_push_button(caption, p.BAY, true, false, false, true, 6));
        bay_row.push_back(_push_button(caption, p.BAY, true, true, false, true, 6));
    }
    // The last two bay keys cover the mixed cases: pressed while lit, and disabled while the lit
    // flag is still set.
    bay_row.push_back(_push_button("COACH", p.BAY, true, true, true, true, 6));
    bay_row.push_back(_push_button("MATCH", p.BAY, true, true, false, false, 6));
    (void)scheme;
    return _column({_row(deck_row, p.DECK, 3), _row(bay_row, p.BAY, 8)}, p.BACKGROUND);
}

// Makes one row per scale: three captions in four states each, then one arrow key, thus 13 keys.
QImage _keycaps() {
    const QuellonPalette& p = palette();
    std::vector<QImage> rows;
    for (double scale : {1.0, 1.5}) {
        std::vector<QImage> row;
        for (const char* text : {"OK", "CANCEL", "RETRY"}) {
            const KeyCapLook look{text,          font_file("microgramma.ttf"), p.CONTROL, p.IVORY, p.PANEL_DARK, scale,
                                  CapArrow::none};
            // The height follows the scale, 26 pixels at 1.0 and 39 at 1.5. The width is measured
            // once per caption, so the four states of a key have the same size.
            const int height = static_cast<int>(std::lround(26 * scale));
            const int width = key_cap_width(look, height, 92);
            for (CapState state : {CapState::normal, CapState::hover, CapState::pressed, CapState::disabled})
                row.push_back(key_cap_image(look, width, height, state));
        }
        const KeyCapLook arrow{"NEXT",         font_file("microgramma.ttf"), p.CONTROL, p.IVORY, p.PANEL_DARK, scale,
                               CapArrow::right};
        const int height = static_cast<int>(std::lround(26 * scale));
        row.push_back(key_cap_image(arrow, key_cap_width(arrow, height, 92), height, CapState::normal));
        rows.push_back(_row(row, p.PANEL_DARK, 8));
    }
    return _column(rows, p.PANEL_DARK);
}

// A display to put behind the glass: a dark pane with amber seven-segment-like text.
QImage _sample_display(QSize size) {
    QImage pane = vertical_gradient(size, QColor("#0E1013"), QColor("#07080A"));
    // The text size is half the pane's height or a ninth of its width, whichever is smaller, but
    // at least 8. A pane of 300 by 80 gives min(40, 33) = 33.
    const int px = std::max(8, std::min(size.height() * 5 / 10, size.width() / 9));
    auto face = FontFace::from_file(font_file("microgramma.ttf"), px);
    // If the font file gives no face, a default one of the same size stands in, so the picture is
    // still drawn.
    if (!face) face = FontFace::default_face(px);
    const std::u32string text = U"1:23:45";
    const double width = face->advance(text);
    // The text gets a layer of its own because it is laid down twice: first blurred as a halo,
    // then sharp on top. In the other order the halo would veil the strokes.
    QImage glow = colour_image(size);
    // The measured advance centres the text across the pane. Its y lies 0.36 of the text size
    // below the middle: 40 + 11.88 = 51.88 for size 33 in a height of 80.
    face->draw(glow, text, QPointF((size.width() - width) / 2, size.height() / 2.0 + px * 0.36), QColor("#FF3B1F"));
    composite_over(pane, gaussian_blur(glow, px * 0.12));
    composite_over(pane, glow);
    return pane;
}

QImage _fascia() {
    const QuellonPalette& p = palette();
    const int width = 1200;
    // The spacers are pictures in their own right, as _column knows only one gap for the whole
    // stack and the deck strip must touch the deck colour beneath it.
    const auto gap = [&](int height) { return colour_image({width, height}, to_qcolor(p.BACKGROUND)); };
    return _column({draw_header(width, "WHITE TO MOVE", p), gap(10),
                    draw_header(fascia_metrics().minimum_width, "ENGINE CONTROL: FIXED DEPTH 30\nWHITE TO MOVE", p),
                    gap(10), draw_panel_fascia(400, 400, p), gap(10), deck_strip(width, 14, p.DECK, p.PANEL),
                    colour_image({width, 30}, to_qcolor(p.DECK))},
                   p.BACKGROUND);
}

QImage _pieces(PieceTheme& theme) {
    std::vector<QImage> rows;
    for (int size : {40, 64, 100, 160}) {
        std::vector<QImage> squares;
        int index = 0;
        for (char letter : std::string("KQRBNPkqrbnp")) {
            // The count restarts with each size, so K is on a light square, Q on a dark one, and
            // so on. With six pieces per colour, k falls on a light square again.
            QImage square = colour_image({size, size}, QColor(index++ % 2 ? "#A96F56" : "#E8D8C2"));
            // A piece that cannot be rendered leaves its square empty, and the others keep their
            // places.
            if (const auto piece = theme.render_piece(letter, size)) composite_over(square, *piece);
            squares.push_back(square);
        }
        // Without gaps the squares join like a board. The largest row is 12 * 160 + 2 * 6 = 1932
        // pixels wide, which still fits the contact sheet.
        rows.push_back(_row(squares, "#181411", 0, 6));
    }
    return _column(rows, "#181411");
}

bool _save(const QDir& folder, const Picture& picture) {
    const bool saved = picture.image.save(folder.filePath(_q(picture.name)));
    if (!saved) std::fprintf(stderr, "gallery: could not write %s\n", picture.name.c_str());
    return saved;
}

// Fills rows from left to right in list order. Positions are worked out first, because the sheet's
// height is known only once the last picture has its place.
QImage _contact_sheet(const std::vector<Picture>& pictures) {
    constexpr int width = 2000;
    int x = SHEET_GAP, y = SHEET_GAP, row_height = 0;
    std::vector<QPoint> places;
    for (const Picture& picture : pictures) {
        // Three pictures 800 wide go to x = 12, x = 824 and then, as 1636 + 800 exceeds 2000, to a
        // new row at x = 12. The second test keeps a picture wider than the sheet from leaving an
        // empty row; it starts at the left and is cut at the right edge.
        if (x + picture.image.width() > width && x > SHEET_GAP)
            x = SHEET_GAP, y += row_height + SHEET_GAP, row_height = 0;
        places.emplace_back(x, y);
        x += picture.image.width() + SHEET_GAP;
        row_height = std::max(row_height, picture.image.height());
    }
    QImage sheet = colour_image({width, y + row_height + SHEET_GAP}, QColor("#2B2D30"));
    QPainter painter(&sheet);
    for (size_t i = 0; i < pictures.size(); ++i) painter.drawImage(places[i], pictures[i].image);
    return sheet;
}

}  // namespace

int main(int argc, char* argv[]) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Must exist before fonts are registered and widgets drawn. It also removes the Qt options it
    // recognises from argc and argv, so the count tested next covers only what is left.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery <output folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    register_console_fonts();

    std::vector<Picture> pictures;
    for (std::string_view scheme : SCHEME_NAMES) {
        // Changes the shared palette in place. set_tint has to come after it, as it takes the new
        // scheme's BRONZE.
        apply_scheme(palette(), scheme);
        set_tint(palette().BRONZE);
        const std::string name(scheme);
        pictures.push_back({"keys_" + name + ".png", _keys(scheme)});
        pictures.push_back({"keycaps_" + name + ".png", _keycaps()});
        for (QSize size : {QSize(120, 50), QSize(340, 100), QSize(340, 160), QSize(600, 300)}) {
            // The sizes listed are those of the whole window; the display is drawn to the smaller
            // area that inner_size leaves inside the frame.
            const QImage content = _sample_display(inner_size(size).size);
            pictures.push_back(
                {"glass_" + name + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png",
                 glass(size, content, palette().PANEL)});
        }
        pictures.push_back({"fascia_" + name + ".png", _fascia()});
        const auto [board_file, board] = gallery::board_picture(scheme);
        pictures.push_back({board_file, board});
        for (auto group : {gallery::clock_pictures(scheme), gallery::lcd_pictures(scheme),
                           gallery::deck_pictures(scheme), gallery::control_pictures(scheme)})
            for (auto& [file, image] : group) pictures.push_back({file, image});
    }
    // LEDs are drawn outside the scheme loop because their colour is fixed here. The disabled case
    // keeps lit true, so only the enabled flag sets it apart from the lit one.
    for (int diameter : {6, 7, 12, 24})
        for (const auto& [state, lit, enabled] :
             {std::tuple{"lit", true, true}, std::tuple{"unlit", false, true}, std::tuple{"disabled", true, false}})
            pictures.push_back({"led_" + std::to_string(diameter) + "_" + state + ".png",
                                led_layer(diameter, "#FF2A1A", lit, enabled)});
    for (const PieceSet& set : THEMES) {
        PieceTheme theme(std::string(set.folder));
        pictures.push_back({"pieces_" + std::string(set.folder) + ".png", _pieces(theme)});
    }
    // The loop leaves the last scheme in force; choosing one by name keeps the glyph sheet
    // independent of the order of SCHEME_NAMES.
    apply_scheme(palette(), "WALNUT");
    const auto [glyph_file, glyph_sheet] = gallery::lcd_glyph_sheet();
    pictures.push_back({glyph_file, glyph_sheet});

    bool all_written = true;
    // _save stands on the left of && so that it still runs after an earlier failure; swapped, the
    // first failure would skip the remaining files.
    for (const Picture& picture : pictures) all_written = _save(folder, picture) && all_written;
    // LEDs on the sheet stand on the walnut, as on the console.
    std::vector<Picture> sheet = pictures;
    // Works on the copy made for the sheet, after the files are written, so the LED files keep
    // their transparency.
    for (Picture& picture : sheet)
        if (picture.name.rfind("led_", 0) == 0) {
            QImage on_panel = colour_image(picture.image.size(), QColor("#181411"));
            composite_over(on_panel, picture.image);
            picture.image = on_panel;
        }
    all_written = _save(folder, {"contact_sheet.png", _contact_sheet(sheet)}) && all_written;
    // The added 1 is the contact sheet, which is not in the list.
    std::printf("gallery: %zu pictures in %s\n", pictures.size() + 1, argv[1]);
    return all_written ? 0 : 1;
}
