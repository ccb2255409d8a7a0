/*
 * Draws one set of engine data either as an LCD image on a canvas or as text in an edit shared by
 * the table and the raw log; a stacked layout shows one of the two widgets. Redraws run through
 * render, which takes the data from the source or the caller, and then _draw, which picks the
 * drawing by view_. Text is refilled when its key differs from shown_text_, so a redraw without
 * news leaves the reader's scroll position alone. Code that changes the view or the font clears
 * that key to force a refill. The page timer, a resize and a scheduled request are the redraws the
 * box starts itself.
 */
#include "ui/engine_display/engine_output_box.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "render/qt_text.h"
#include "core/console/console_options.h"
#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/lcd_display.h"
#include "render/palette.h"
#include "ui/console_scrollbar.h"

namespace kx {

namespace {

// Taken by position, so the order of ENGINE_OUTPUT_VIEW_NAMES matters: _draw treats a view that is
// neither of these two as the raw log.
constexpr std::string_view DISPLAY_VIEW = ENGINE_OUTPUT_VIEW_NAMES[0];
constexpr std::string_view TABLE_VIEW = ENGINE_OUTPUT_VIEW_NAMES[1];

// The LCD behind its glass, painted where the box keeps it.
class LcdCanvas : public QWidget {
public:
    // Tells Qt not to clear the background first, so paintEvent has to cover the whole rectangle
    // itself.
    explicit LcdCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void set_image(const QImage& image) {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Fills the margin around the image, and the whole canvas while there is no image yet.
        painter.fillRect(rect(), to_qcolor(kx::palette().BAY));
        if (!image_.isNull()) painter.drawImage(QPoint(LCD_BOX_MARGIN, LCD_BOX_MARGIN), image_);
    }

private:
    QImage image_;
};

std::string _joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

EngineOutputBox::EngineOutputBox(QWidget* parent) : QWidget(parent) {
    const QuellonPalette& colours = kx::palette();
    setFocusPolicy(Qt::NoFocus);
    // The height is fixed because set_height_lines sets it in whole text lines; the width follows
    // the panel.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* views = new QWidget(this);
    stack_ = new QStackedLayout(views);
    stack_->setContentsMargins(0, 0, 0, 0);

    canvas_ = new LcdCanvas(views);
    stack_->addWidget(canvas_);

    // Read-only and never focused, so that the window's shortcuts keep working.
    text_ = new QTextEdit(views);
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setTextInteractionFlags(Qt::NoTextInteraction);
    text_->viewport()->setCursor(Qt::ArrowCursor);
    // A margin would take room from a box whose height is an exact number of lines.
    text_->document()->setDocumentMargin(0);
    text_->setStyleSheet("QTextEdit { color: " + qstring(colours.CYAN) + "; background-color: " + qstring(colours.BAY) +
                         "; border: none; padding: 0px; }");
    stack_->addWidget(text_);
    row->addWidget(views, 1);

    scrollbar_ = new ConsoleScrollbar(this, {}, &colours);
    connect_scrollbar(*scrollbar_, *text_);
    scrollbar_->setVisible(false);
    row->addWidget(scrollbar_);

    // Needs text_, whose font it sets, and gives the box its first height from that font.
    set_text_size(ENGINE_OUTPUT_POINTS);

    page_timer_ = new QTimer(this);
    page_timer_->setInterval(ENGINE_DISPLAY_INTERVAL_MS);
    connect(page_timer_, &QTimer::timeout, this, &EngineOutputBox::next_page);
    page_timer_->start();
}

void EngineOutputBox::set_view(std::string_view view) {
    const auto* known = std::find(ENGINE_OUTPUT_VIEW_NAMES.begin(), ENGINE_OUTPUT_VIEW_NAMES.end(), view);
    view_ = known == ENGINE_OUTPUT_VIEW_NAMES.end() ? std::string(DISPLAY_VIEW) : std::string(view);
    const bool display = view_ == DISPLAY_VIEW;
    stack_->setCurrentWidget(display ? canvas_ : static_cast<QWidget*>(text_));
    scrollbar_->setVisible(!display);
    // The text view's width decides the table's indent: let it take its width before drawing.
    layout()->activate();
    // The stack is nested in a child widget, so its geometry is set by hand for the text view to
    // have its final width, with the scrollbar shown or hidden, before render measures it.
    stack_->setGeometry(stack_->parentWidget()->rect());
    // Without this, going from TABLE to DISPLAY and back with the same data would match the old
    // key and skip the refill.
    shown_text_.clear();
    render();
    scroll_to_end();
}

void EngineOutputBox::set_rotating(bool rotating) {
    if (rotating == rotating_) return;
    rotating_ = rotating;
    render();
}

void EngineOutputBox::set_backlight(bool on) {
    if (on == backlight_) return;
    backlight_ = on;
    render();
}

void EngineOutputBox::set_theme(std::string_view scheme) {
    if (scheme == theme_) return;
    theme_ = scheme;
    // An unlit LCD looks the same in any theme; the new one is picked up when set_backlight turns
    // the light on.
    if (backlight_) render();
}

void EngineOutputBox::set_text_size(double points) {
    points_ = points;
    text_->setFont(console_font(ENGINE_OUTPUT_FONT, points));
    // The table's indent is measured in this font, so the text must be filled again. A changed
    // height brings the redraw through resizeEvent.
    shown_text_.clear();
    set_height_lines(lines_);
}

int EngineOutputBox::line_spacing() const { return QFontMetrics(text_->font()).lineSpacing(); }

int EngineOutputBox::line_spacing_for(double points) {
    return QFontMetrics(console_font(ENGINE_OUTPUT_FONT, points)).lineSpacing();
}

void EngineOutputBox::set_height_lines(int lines) {
    // Zero or less counts as one line. Six lines at a spacing of 15 pixels make a box 90 pixels
    // high.
    lines_ = std::max(1, lines);
    setFixedHeight(lines_ * line_spacing());
}

void EngineOutputBox::render() {
    // With a source, data handed to the other render is replaced here at the next redraw the box
    // makes on its own.
    if (source_) data_ = source_();
    ++renders_;
    _draw();
}

void EngineOutputBox::render(const EngineDisplayData& data) {
    data_ = data;
    ++renders_;
    _draw();
}

void EngineOutputBox::schedule_render() {
    if (render_pending_) return;
    render_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before drawing, so that a request made during the redraw queues another one
        // instead of being lost.
        render_pending_ = false;
        render();
    });
}

void EngineOutputBox::next_page() {
    // The page counts on in all views; a redraw follows in DISPLAY alone, and there just when
    // something on the LCD pages.
    ++page_;
    if (view_ == DISPLAY_VIEW && (rotating_ || machine_display_active())) render();
}

bool EngineOutputBox::note_machine_display(const std::string& text, const std::vector<std::string>& lcd_rows) {
    const bool changed = text != machine_text_ || lcd_rows != machine_rows_;
    // Stored whether or not they changed. An empty pair also ends machine_display_active, and with
    // it the paging it causes.
    machine_text_ = text;
    machine_rows_ = lcd_rows;
    return changed;
}

void EngineOutputBox::scroll_to_end() {
    if (view_ == DISPLAY_VIEW) return;
    text_->moveCursor(QTextCursor::End);
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void EngineOutputBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Queued instead of drawn at once: a run of size changes gives one redraw, made from the
    // canvas's size at that later moment.
    schedule_render();
}

void EngineOutputBox::_draw() {
    if (view_ == DISPLAY_VIEW)
        _draw_display();
    else if (view_ == TABLE_VIEW)
        _draw_table();
    else
        _draw_raw_log();
}

void EngineOutputBox::_draw_display() {
    const QSize area = canvas_->size() - QSize(2 * LCD_BOX_MARGIN, 2 * LCD_BOX_MARGIN);
    // A canvas under 42 by 14 pixels, which is the minimum plus a margin on each side, keeps its
    // former image and lines.
    if (area.width() < MIN_LCD_BOX.width() || area.height() < MIN_LCD_BOX.height()) return;
    const GlassArea glass_area = inner_size(area);
    // Lets the largest dot pitch grow with the screen's resolution: 144 dots per inch give 1.5,
    // and a box without a screen counts as 1.
    const double scale = screen() ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
    const lcd_display::ModuleSize module =
        lcd_display::geometry(glass_area.size, lcd_display::COLUMNS, lcd_display::MAX_PITCH * scale);
    lcd_module_ = QSize(module.columns, module.rows);
    // The text is composed for the columns and rows that fit the glass, so the module's size has
    // to be known first.
    lcd_lines_ = engine_display_lines(data_, module.columns, module.rows, rotating_, page_);
    const std::string_view lcd_palette = backlight_ ? lcd_display::backlight_for_theme(theme_) : "UNLIT";
    const QImage lcd = lcd_display::render(lcd_lines_, module.columns, module.rows, glass_area.size, lcd_palette);
    lcd_image_ = glass(area, lcd, kx::palette().BAY);
    static_cast<LcdCanvas*>(canvas_)->set_image(lcd_image_);
}

void EngineOutputBox::_draw_table() {
    const EngineTable table = engine_table(data_);
    // Continuation lines start under the last column when the box leaves room for a main line there.
    double indent = 0;
    const QFontMetricsF metrics(text_->font());
    const double zero = metrics.horizontalAdvance(QChar('0'));
    if (!table.header.empty() && zero > 0) {
        const double column =
            metrics.horizontalAdvance(qstring(std::string_view(table.header).substr(0, table.indent_column)));
        // With a zero 8 pixels wide, a column at 200 and a view of 600, the 400 pixels left are
        // room enough for up to 50 characters.
        const bool room = text_->viewport()->width() - column >= static_cast<double>(TABLE_CONTINUATION_CHARS) * zero;
        // A machine's table keeps the column even in a narrow box; other tables fall back to a
        // small fixed indent.
        indent = table.machine || room ? column : static_cast<double>(TABLE_FALLBACK_INDENT_CHARS) * zero;
    }
    // The indent is part of the key, so a resize that moves it refills the table even when the
    // lines are the same.
    const std::string key = "table " + std::to_string(indent) + "\n" + table.header + "\n" + _joined(table.lines);
    _show_text(key, [&] {
        text_->clear();
        if (table.header.empty()) return;
        QTextCursor cursor(text_->document());
        QTextCharFormat muted;
        muted.setForeground(to_qcolor(kx::palette().MUTED));
        QTextCharFormat plain;
        plain.setForeground(to_qcolor(kx::palette().CYAN));
        QTextBlockFormat hanging;
        hanging.setLeftMargin(indent);
        // The negative indent cancels the margin for a block's first line: with 200, the first
        // line starts at 0 and the wrapped ones at 200.
        hanging.setTextIndent(-indent);
        // Goes into the block a cleared document already has, so there is no blank line above it
        // and it takes no hanging indent.
        cursor.insertText(qstring(table.header), muted);
        for (const std::string& line : table.lines) {
            cursor.insertBlock(hanging, plain);
            cursor.insertText(qstring(line), plain);
        }
    });
}

void EngineOutputBox::_draw_raw_log() {
    const std::string text = _joined(engine_raw_log(data_));
    // The prefix keeps a raw log from matching a table's key, and makes the key differ from a
    // cleared shown_text_ even when the log is empty.
    _show_text("raw\n" + text, [&] { text_->setPlainText(qstring(text)); });
}

bool EngineOutputBox::_show_text(const std::string& key, const std::function<void()>& fill) {
    // Equal keys leave the document untouched, and with it the scroll position; new content
    // scrolls to the end. `fill` runs before this returns, so callers may capture their locals by
    // reference.
    if (key == shown_text_) return false;
    shown_text_ = key;
    fill();
    scroll_to_end();
    return true;
}

}  // namespace kx
