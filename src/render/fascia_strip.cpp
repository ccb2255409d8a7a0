#include "render/fascia_strip.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "render/qt_text.h"
#include "core/console/status_text.h"
#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/fascia_panel.h"
#include "render/image_ops.h"
#include "render/led_layer.h"
#include "render/palette.h"

namespace kx {

namespace {

constexpr int NAME_LEFT = 16;
constexpr int NAME_MODEL_GAP = 14;
constexpr int TITLE_TRAILER = 4;
constexpr int MARKING_TRAILER = 6;
constexpr int MARKING_GAP = 9;  // from the title to the marking
constexpr int RULE_LENGTH = 33;
constexpr int GROOVE_GAP = 26;  // between the groove and its neighbours
constexpr int GROOVE_MIN_LENGTH = 60;
constexpr int STRIP_PADDING = 18;  // strip height beyond the status window
constexpr int STATUS_MIN_WIDTH = 255;
constexpr int STATUS_TEXT_LEFT = 28;
constexpr int STATUS_LED_LEFT = 13;
constexpr int STATUS_BLOCK_GAP = 4;
constexpr int STATUS_ROOM_MARGIN = 8;
constexpr int PANEL_FASCIA_TOP = 6;

QFont _font(const FasciaFont& f) { return console_font(f.family, f.points, f.bold); }
QFont _font(const FasciaFont& f, double points) { return console_font(f.family, points, f.bold); }

int _line_spacing(const QFont& font) { return QFontMetrics(font).height(); }
int _width(const QFont& font, std::string_view text) { return QFontMetrics(font).horizontalAdvance(qstring(text)); }

// Text whose line box is vertically centred on `cy`, starting at `x`.
void _left_centred(QPainter& painter, const QFont& font, std::string_view text, double x, double cy,
                   std::string_view colour) {
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(to_qcolor(colour));
    painter.drawText(QPointF(x, cy - metrics.height() / 2.0 + metrics.ascent()), qstring(text));
}

// Lines from the top-left corner `at`, one line spacing apart.
void _top_left(QPainter& painter, const QFont& font, const QStringList& lines, QPointF at, std::string_view colour) {
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(to_qcolor(colour));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(at.x(), at.y() + i * metrics.height() + metrics.ascent()), lines[i]);
}

void _hairline(QPainter& painter, int x0, int x1, int y, std::string_view colour) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(to_qcolor(colour), 1));
    painter.drawLine(x0, y, x1, y);
}

}  // namespace

FasciaMetrics fascia_metrics() {
    FasciaMetrics m;
    m.model_offset = _width(_font(FASCIA_NAME_FONT), FASCIA_NAME) + NAME_MODEL_GAP;
    m.title_width = m.model_offset + _width(_font(FASCIA_MODEL_FONT), FASCIA_MODEL) + TITLE_TRAILER;
    m.marking_width = _width(_font(FASCIA_MARKING_FONT), FASCIA_MARKING) + MARKING_TRAILER;
    m.caption_height = _line_spacing(_font(STATUS_CAPTION_FONT));
    m.status_line_height = _line_spacing(_font(STATUS_FONT));
    const int design_caption = _line_spacing(_font(DESIGN_CAPTION_FONT));
    const int design_line = _line_spacing(_font(DESIGN_STATUS_FONT));
    m.status_window = QSize(std::max(STATUS_MIN_WIDTH, 35 + _width(_font(DESIGN_STATUS_FONT), STATUS_SIZING_TEXT)),
                            design_caption + 6 + (2 * design_line + 6) + 4 + 2);
    m.strip_height = m.status_window.height() + STRIP_PADDING;
    m.minimum_width = 2 * FASCIA_EDGE_MARGIN + m.title_width + 8 + m.marking_width + 12 + m.status_window.width();
    m.status_room = m.status_window.width() - 2 * inset_for(m.status_window) - STATUS_TEXT_LEFT - STATUS_ROOM_MARGIN;
    return m;
}

double status_text_width(std::string_view text) { return _width(_font(STATUS_FONT), text); }

StatusLayout layout_status_window(QSize window, int line_count, int caption_height, int status_line_height) {
    const GlassArea glass_area = inner_size(window);
    const double left = glass_area.inset, top = glass_area.inset;
    const int lines = std::max(1, line_count);
    const double block = caption_height + STATUS_BLOCK_GAP + lines * status_line_height;
    const double y0 = top + std::max(3.0, (glass_area.size.height() - block) / 2);
    const double text_top = y0 + caption_height + STATUS_BLOCK_GAP;
    return {QPointF(left + STATUS_TEXT_LEFT, y0), QPointF(left + STATUS_TEXT_LEFT, text_top),
            QPointF(left + STATUS_LED_LEFT, text_top + lines * status_line_height / 2.0)};
}

QPoint status_window_origin(int width, const FasciaMetrics& metrics) {
    const QSize window = metrics.status_window;
    return {width - FASCIA_EDGE_MARGIN - window.width(),
            static_cast<int>(std::nearbyint((metrics.strip_height - window.height()) / 2.0))};
}

QImage draw_header(int width, std::string_view status, const QuellonPalette& colours) {
    const FasciaMetrics m = fascia_metrics();
    if (width <= FASCIA_NARROW_CANVAS) width = m.minimum_width;
    const int height = m.strip_height;
    const double cy = height / 2.0;
    const int line_y = static_cast<int>(std::floor(cy));

    QImage strip = render(width, height, colours.PANEL).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::TextAntialiasing);
    _left_centred(painter, _font(FASCIA_NAME_FONT), FASCIA_NAME, NAME_LEFT, cy, FASCIA_NAME_COLOUR);
    _left_centred(painter, _font(FASCIA_MODEL_FONT), FASCIA_MODEL, FASCIA_EDGE_MARGIN + m.model_offset, cy,
                  FASCIA_MODEL_COLOUR);

    const int fx = FASCIA_EDGE_MARGIN + m.title_width + MARKING_GAP;
    _hairline(painter, fx, fx + RULE_LENGTH, line_y - 8, FASCIA_RULE_COLOUR);
    _left_centred(painter, _font(FASCIA_MARKING_FONT), FASCIA_MARKING, fx, cy + 5, FASCIA_MARKING_COLOUR);

    const QPoint window_at = status_window_origin(width, m);
    painter.drawImage(window_at, status_window(m.status_window, colours.PANEL));

    const int groove_from = fx + m.marking_width + GROOVE_GAP, groove_to = window_at.x() - GROOVE_GAP;
    if (groove_to - groove_from > GROOVE_MIN_LENGTH) {
        const auto [dark, light] = groove_colours(colours.PANEL);
        _hairline(painter, groove_from, groove_to, line_y + 5, dark);
        _hairline(painter, groove_from, groove_to, line_y + 6, light);
    }

    const QStringList lines = qstring(wrap_status(status, status_text_width, m.status_room)).split('\n');
    const StatusLayout layout =
        layout_status_window(m.status_window, static_cast<int>(lines.size()), m.caption_height, m.status_line_height);
    const QImage led = led_layer(STATUS_LED_DIAMETER, BOARD_LED_RED, true, true, std::nullopt, STATUS_LED_GLOW);
    painter.drawImage(QPointF(window_at) + layout.led_centre - QPointF(led.width() / 2.0, led.height() / 2.0), led);
    _top_left(painter, _font(STATUS_CAPTION_FONT), {qstring(STATUS_CAPTION)}, QPointF(window_at) + layout.caption,
              STATUS_CAPTION_COLOUR);
    _top_left(painter, _font(STATUS_FONT), lines, QPointF(window_at) + layout.text, colours.IVORY);
    painter.end();
    return strip;
}

int panel_fascia_height() {
    return _line_spacing(_font(FASCIA_MODEL_FONT)) + _line_spacing(_font(FASCIA_MARKING_FONT)) + 14;
}

PanelFasciaFonts panel_fascia_fonts(int width) {
    PanelFasciaFonts fonts{FASCIA_NAME_FONT.points, FASCIA_MODEL_FONT.points};
    const auto too_wide = [&] {
        return FASCIA_EDGE_MARGIN + _width(_font(FASCIA_NAME_FONT, fonts.name_points), FASCIA_NAME) + NAME_MODEL_GAP +
                   _width(_font(FASCIA_MODEL_FONT, fonts.model_points), FASCIA_MODEL) + FASCIA_EDGE_MARGIN >
               width;
    };
    while (fonts.name_points > PANEL_FASCIA_MIN_NAME_POINTS && too_wide()) {
        fonts.name_points -= 1;
        fonts.model_points -= 1;
    }
    return fonts;
}

QImage draw_panel_fascia(int width, int effective_panel_width, const QuellonPalette& colours) {
    if (width <= FASCIA_NARROW_CANVAS) width = effective_panel_width;
    const int height = panel_fascia_height();
    const PanelFasciaFonts points = panel_fascia_fonts(width);
    const QFont name = _font(FASCIA_NAME_FONT, points.name_points);
    const QFont model = _font(FASCIA_MODEL_FONT, points.model_points);
    const int h = _line_spacing(model);

    QImage strip = render(width, height, colours.PANEL).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double title_cy = PANEL_FASCIA_TOP + h / 2.0;
    _left_centred(painter, name, FASCIA_NAME, NAME_LEFT, title_cy, FASCIA_NAME_COLOUR);
    _left_centred(painter, model, FASCIA_MODEL, FASCIA_EDGE_MARGIN + _width(name, FASCIA_NAME) + NAME_MODEL_GAP,
                  title_cy, FASCIA_MODEL_COLOUR);
    const int y = PANEL_FASCIA_TOP + h + 2;
    _hairline(painter, 17, 50, y + 2, FASCIA_RULE_COLOUR);
    _left_centred(painter, _font(FASCIA_MARKING_FONT), FASCIA_MARKING, 56, y + 2, FASCIA_MARKING_COLOUR);
    painter.end();
    return strip;
}

}  // namespace kx
