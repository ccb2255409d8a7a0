/*
 * Checks the header strip and the panel fascia by drawing them and reading pixels back at places
 * worked out from the same metrics and layout functions. fascia_metrics() gives the sizes,
 * status_window_origin() places the window in the strip, and layout_status_window() places the
 * caption, text and LED relative to that window, so positions in the strip are the sum of the two.
 * The metrics depend on the console fonts, which must be registered before anything is measured or
 * drawn. Two pixel helpers, one finding the reddest point and one counting pixels near a colour,
 * keep the checks tolerant of smoothed edges.
 */
#include "render/fascia_strip.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "core/console/status_text.h"
#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/fascia_panel.h"
#include "render/palette.h"

namespace kx {
namespace {

// Registers the fonts once before the first test of the suite; measured widths would otherwise
// come from whatever font Qt substitutes.
class FasciaStrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() { register_console_fonts(); }
};

// The reddest pixel of a region: (red - blue), where the LED glows.
QPoint _reddest(const QImage& image, QRect region) {
    QPoint best;
    // Lower than any possible difference (the least is 0 - 255 = -255), so the first pixel
    // examined always replaces it. An empty region returns the point (0, 0).
    int best_value = -1000;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            if (c.red() - c.blue() > best_value) best_value = c.red() - c.blue(), best = {x, y};
        }
    return best;
}

// Pixels close to `colour` within a region.
int _count_near(const QImage& image, QRect region, std::string_view colour, int tolerance = 40) {
    const QColor want = to_qcolor(colour);
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            // The tolerance bounds the sum over the three channels, not each channel. With 40, a
            // pixel off by 13 on each channel counts (39), while one off by 40 on a single channel
            // does not.
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) <
                tolerance)
                ++count;
        }
    return count;
}

TEST_F(FasciaStrip, MetricsHoldTogether) {
    const FasciaMetrics m = fascia_metrics();
    EXPECT_GE(m.status_window.width(), 255);
    EXPECT_EQ(m.strip_height, m.status_window.height() + 18);
    // Everything in the strip side by side: 28, 8 and 12 are the fixed spaces around the title,
    // the marking and the status window.
    EXPECT_EQ(m.minimum_width, 28 + m.title_width + 8 + m.marking_width + 12 + m.status_window.width());
    // Text starts 28 to the right of the inset, clear of the LED, and stops 8 short of the inset
    // on the other side. This is the width that statuses are wrapped to.
    EXPECT_EQ(m.status_room, m.status_window.width() - 2 * inset_for(m.status_window) - 28 - 8);
    EXPECT_GT(m.model_offset, 14);
    EXPECT_GT(m.title_width, m.model_offset);
}

TEST_F(FasciaStrip, ANarrowCanvasIsDrawnAtTheMinimumWidth) {
    const FasciaMetrics m = fascia_metrics();
    // Widths up to 60 are replaced by the minimum width, but 61 is drawn as asked although it is
    // far below that minimum. The minimum is therefore a fallback for a canvas with no real size
    // yet, not a lower limit.
    for (int width : {0, 1, 60}) {
        const QImage strip = draw_header(width, "READY", palette());
        EXPECT_EQ(strip.size(), QSize(m.minimum_width, m.strip_height)) << width;
    }
    EXPECT_EQ(draw_header(61, "READY", palette()).width(), 61);
    EXPECT_EQ(draw_header(1400, "READY", palette()).width(), 1400);
}

TEST_F(FasciaStrip, StatusLayoutForOneAndTwoLines) {
    // A window 60 high has an inset of 3 and 54 rows of glass.
    const QSize window(255, 60);
    // The last arguments are the caption height, 12, and the height of a status line, 16. With a
    // gap of 4 between caption and text, one line makes a block of 12 + 4 + 16 = 32 and two lines
    // make 48.
    const StatusLayout one = layout_status_window(window, 1, 12, 16);
    EXPECT_EQ(one.caption, QPointF(31, 3 + 11));  // block 32: (54 - 32) / 2 = 11
    EXPECT_EQ(one.text, QPointF(31, 14 + 16));
    // The LED is level with the middle of the single line, which starts at 30 and is 16 high: 30 +
    // 8 = 38.
    EXPECT_EQ(one.led_centre, QPointF(16, 30 + 8));
    const StatusLayout two = layout_status_window(window, 2, 12, 16);
    EXPECT_EQ(two.caption, QPointF(31, 3 + 3));           // block 48: (54 - 48) / 2 = 3
    EXPECT_EQ(two.led_centre, QPointF(16, 6 + 16 + 16));  // between the two status lines
    // A block taller than the glass still starts 3 below its top.
    EXPECT_EQ(layout_status_window(window, 3, 12, 16).caption.y(), 3 + 3);
    // Zero lines leave the LED where one line puts it, at 38, so an empty status does not move it.
    EXPECT_EQ(layout_status_window(window, 0, 12, 16).led_centre, one.led_centre);
}

TEST_F(FasciaStrip, StatusShowsOverTheGlassWithItsLed) {
    const FasciaMetrics m = fascia_metrics();
    const int width = m.minimum_width + 200;
    const QPoint at = status_window_origin(width, m);
    const QRect glass_box(at, m.status_window);
    for (const char* status :
         {"WHITE TO MOVE", "ENGINE IS THINKING\nPLEASE WAIT", "ENGINE CONTROL: TIME PER MOVE 30 SECONDS OR MORE"}) {
        const QImage strip = draw_header(width, status, palette());
        // Repeats the wrapping with the same measure and room as the strip, since the number of
        // lines decides where the caption, text and LED belong.
        const std::string shown = wrap_status(status, status_text_width, m.status_room);
        const int lines = shown.find('\n') == std::string::npos ? 1 : 2;
        const StatusLayout layout =
            layout_status_window(m.status_window, lines, m.caption_height, m.status_line_height);
        const QPoint led = at + layout.led_centre.toPoint();
        // The search stays 4 pixels inside the window so that its rim cannot be taken for the LED.
        const QPoint hot = _reddest(strip, glass_box.adjusted(4, 4, -4, -4));
        EXPECT_LE((hot - led).manhattanLength(), 3) << status;
        // Ivory letters on the status lines, the caption's orange above them.
        const QPointF text = QPointF(at) + layout.text;
        const QRect first_line(text.toPoint(), QSize(m.status_room, m.status_line_height));
        EXPECT_GT(_count_near(strip, first_line, palette().IVORY), 20) << status;
        // Clipped to the window, because a single line is centred lower and the row after it could
        // reach past the window's edge.
        const QRect second_line = first_line.translated(0, m.status_line_height) & glass_box;
        if (lines == 2) {
            EXPECT_GT(_count_near(strip, second_line, palette().IVORY), 20) << status;
        } else {
            // A few stray pixels are allowed, but no letters: a one-line status must leave the
            // next row empty.
            EXPECT_LT(_count_near(strip, second_line, palette().IVORY), 3) << status;
        }
        const QRect caption_rows((QPointF(at) + layout.caption).toPoint(), QSize(m.status_room, m.caption_height));
        // The wider tolerance of 90 also accepts edge pixels of the small caption letters, where
        // the orange is blended with the dark glass.
        EXPECT_GT(_count_near(strip, caption_rows, STATUS_CAPTION_COLOUR, 90), 10) << status;
    }
}

TEST_F(FasciaStrip, NameplateAndGroove) {
    const FasciaMetrics m = fascia_metrics();
    const int width = m.minimum_width + 300;
    const QImage strip = draw_header(width, "READY", palette());
    const QRect name(16, 0, m.model_offset - 14, m.strip_height);
    EXPECT_GT(_count_near(strip, name, FASCIA_NAME_COLOUR), 30);
    // The marking starts 9 after the title, which itself starts at 14. The sample 10 pixels
    // further in and 8 above the middle falls on one of its rules.
    const int fx = 14 + m.title_width + 9;
    const int cy = m.strip_height / 2;
    EXPECT_EQ(to_hex(QColor(strip.pixel(fx + 10, cy - 8))), FASCIA_RULE_COLOUR);
    // The groove runs between the marking and the status window, well away from both.
    const int groove_x = (fx + m.marking_width + status_window_origin(width, m).x()) / 2;
    const auto [dark, light] = groove_colours(palette().PANEL);
    // The groove is two rows, a dark one with a light one directly below it, both derived from the
    // panel colour.
    EXPECT_EQ(to_hex(QColor(strip.pixel(groove_x, cy + 5))), dark);
    EXPECT_EQ(to_hex(QColor(strip.pixel(groove_x, cy + 6))), light);
    // At the minimum width the groove is too short to draw.
    const QImage tight = draw_header(m.minimum_width, "READY", palette());
    // The midpoint is worked out again for the narrower strip, so the dark row is looked for where
    // a groove would have run.
    const int tight_x = (fx + m.marking_width + status_window_origin(m.minimum_width, m).x()) / 2;
    EXPECT_NE(to_hex(QColor(tight.pixel(tight_x, cy + 5))), dark);
}

TEST_F(FasciaStrip, StatusWrapsWithinTheGlass) {
    const FasciaMetrics m = fascia_metrics();
    const std::string shown =
        wrap_status("ENGINE CONTROL: TIME PER MOVE 30 SECONDS OR MORE", status_text_width, m.status_room);
    const auto line_break = shown.find('\n');
    ASSERT_NE(line_break, std::string::npos);
    // Only the text before the break is measured; the break itself is left out.
    EXPECT_LE(status_text_width(shown.substr(0, line_break)), m.status_room);
}

TEST_F(FasciaStrip, PanelFasciaShrinksNameAndModelTogetherDownTo12Points) {
    // Measures the row as it is laid out: a margin of 14, the name, a gap of 14, the model and a
    // margin of 14. The two texts may therefore take up at most width - 42.
    const auto fits = [](const PanelFasciaFonts& f, int width) {
        const int name =
            QFontMetrics(console_font("MicrogrammaDMedExt", f.name_points)).horizontalAdvance("KELMORATHIX");
        const int model = QFontMetrics(console_font("MicrogrammaDMedExt", f.model_points)).horizontalAdvance("3100");
        return 14 + name + 14 + model + 14 <= width;
    };
    const PanelFasciaFonts wide = panel_fascia_fonts(2000);
    EXPECT_EQ(wide.name_points, 20);
    EXPECT_EQ(wide.model_points, 22);
    const PanelFasciaFonts narrow = panel_fascia_fonts(100);
    EXPECT_EQ(narrow.name_points, 12);
    EXPECT_EQ(narrow.model_points, 14);
    EXPECT_FALSE(fits(narrow, 100));  // stops at 12 even though it still does not fit
    // In between: the largest pair that fits.
    for (int width : {250, 300, 340}) {
        const PanelFasciaFonts f = panel_fascia_fonts(width);
        EXPECT_EQ(f.model_points - f.name_points, 2) << width;
        // At 12 points the pair may still be too wide, so fitting is required only above that.
        // Likewise a larger pair is tried only below 20, the upper limit. Together the two checks
        // pin the result to the largest size that fits.
        if (f.name_points > 12) {
            EXPECT_TRUE(fits(f, width)) << width;
        }
        if (f.name_points < 20) {
            EXPECT_FALSE(fits({f.name_points + 1, f.model_points + 1}, width)) << width;
        }
    }
    // The second argument replaces a width that is too small to use: 40 gives 400, while 320 is
    // kept although it is less than 400.
    EXPECT_EQ(draw_panel_fascia(40, 400, palette()).size(), QSize(400, panel_fascia_height()));
    EXPECT_EQ(draw_panel_fascia(320, 400, palette()).size(), QSize(320, panel_fascia_height()));
}

}  // namespace
}  // namespace kx
