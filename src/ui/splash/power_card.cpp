#include "ui/splash/power_card.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/base/diagnostic_log.h"
#include "core/shell/power_cards.h"
#include "render/brand_logo.h"
#include "render/console_fonts.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

struct CardFont {
    std::string_view family;
    double points;
    bool bold;
};

constexpr CardFont TITLE_FONT{"MicrogrammaDMedExt", 30, false};
constexpr CardFont SUBTITLE_FONT{"MicrogrammaDMedExt", 11, false};
constexpr CardFont MODEL_FONT{"Lucida Console", 9, true};
constexpr CardFont LINE_FONT{"Lucida Console", 10, true};
constexpr CardFont PROMPT_FONT{"Lucida Console", 9, false};
constexpr int RULE_WIDTH = 2;

QFont _font(const CardFont& font) { return console_font(font.family, font.points, font.bold); }

QString _text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Text whose left end, halfway up, stands at (x, y).
void _draw_left(QPainter& painter, int x, int y, std::string_view text, const CardFont& font, const QColor& colour) {
    painter.setFont(_font(font));
    painter.setPen(colour);
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(x, y + (metrics.ascent() - metrics.descent()) / 2), _text(text));
}

}  // namespace

bool is_card_ending_input(const QObject* watched, const QEvent* event) {
    // A key or click reaches an application filter once per widget it travels through.
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::KeyPress) return true;
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

QImage logo_photo(int width) {
    const QImage source(QString::fromStdString(brand_logo_path().string()));
    if (source.isNull()) {
        diagnostic_log("logo not loaded: cannot read " + brand_logo_path().string());
        return {};
    }
    const int height = std::max(1, static_cast<int>(std::lround(double(source.height()) * width / source.width())));
    return resized(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), QSize(width, height));
}

PowerCard::PowerCard(QWidget* parent, CardKind kind, const QuellonPalette& palette)
    : QWidget(parent), kind_(kind), palette_(palette) {
    if (kind == CardKind::splash)
        lines_.assign(SPLASH_SEQUENCE.begin(), SPLASH_SEQUENCE.end());
    else
        lines_.assign(CLOSING_SEQUENCE.begin(), CLOSING_SEQUENCE.end());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Scaling the logo takes longer than the rest of the card: a worker does it, and it shows a
    // moment after the first frame.
    logo_loading_ = std::async(std::launch::async, [] { return logo_photo(SPLASH_LOGO_WIDTH); });
    connect(&logo_poll_, &QTimer::timeout, this, [this] {
        if (logo_loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        logo_poll_.stop();
        logo_ = logo_loading_.get();
        _place_logo();
        update();
    });
    logo_poll_.start(LOGO_POLL_MS);
}

QRect PowerCard::canvas_rect() const {
    return rect().adjusted(CARD_MARGIN_X, CARD_MARGIN_Y, -CARD_MARGIN_X, -CARD_MARGIN_Y);
}

void PowerCard::show_line(int count) {
    lines_shown_ = std::clamp(count, 0, static_cast<int>(lines_.size()));
    update();
}

void PowerCard::set_backdrop(QImage frame) {
    backdrop_ = std::move(frame);
    update(canvas_rect());
}

void PowerCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place_logo();
}

void PowerCard::_place_logo() {
    if (logo_.isNull()) return;
    const int canvas_height = canvas_size().height();
    if (kind_ == CardKind::closing) {
        const LogoAnchor anchor = closing_logo_anchor(logo_.width(), canvas_height);
        logo_anchor_ = {anchor.x, anchor.y};
    } else {
        const QFontMetrics prompt(_font(PROMPT_FONT));
        const int prompt_centre = CARD_TEXT_X + prompt.horizontalAdvance(_text(SPLASH_PROMPT)) / 2;
        const int prompt_bottom = SPLASH_PROMPT_Y + prompt.height() / 2;
        const LogoAnchor anchor =
            splash_logo_anchor(prompt_centre, prompt_bottom, logo_.width(), logo_.height(), canvas_height);
        logo_anchor_ = {anchor.x, anchor.y};
    }
    logo_placed_ = true;
}

void PowerCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor bezel = to_qcolor(palette_.BEZEL);
    painter.fillRect(rect(), bezel);
    const QRect canvas = canvas_rect();
    painter.setClipRect(canvas);
    painter.translate(canvas.topLeft());
    if (!backdrop_.isNull()) painter.drawImage(0, 0, backdrop_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(to_qcolor(palette_.BRONZE), RULE_WIDTH));
    painter.drawLine(CARD_RULE_X0, CARD_RULE_Y, CARD_RULE_X1, CARD_RULE_Y);
    _draw_left(painter, CARD_TEXT_X, CARD_TITLE_Y, CARD_TITLE, TITLE_FONT, QColor(_text(CARD_TITLE_COLOUR)));
    _draw_left(painter, CARD_SUBTITLE_X, CARD_SUBTITLE_Y, CARD_SUBTITLE, SUBTITLE_FONT,
               QColor(_text(CARD_SUBTITLE_COLOUR)));
    const bool splash = kind_ == CardKind::splash;
    if (splash) _draw_left(painter, CARD_TEXT_X, SPLASH_MODEL_Y, SPLASH_MODEL_LINE, MODEL_FONT, to_qcolor(palette_.MUTED));
    _draw_left(painter, CARD_TEXT_X, CARD_HEADING_Y, splash ? SPLASH_CHECK_HEADING : CLOSING_HEADING, SUBTITLE_FONT,
               to_qcolor(palette_.AMBER));
    for (int n = 0; n < lines_shown_; ++n)
        _draw_left(painter, CARD_TEXT_X, CARD_LINES_Y + CARD_LINE_STEP * n, lines_[n], LINE_FONT,
                   to_qcolor(palette_.IVORY));
    if (splash) _draw_left(painter, CARD_TEXT_X, SPLASH_PROMPT_Y, SPLASH_PROMPT, PROMPT_FONT, to_qcolor(palette_.MUTED));
    if (logo_placed_)
        painter.drawImage(logo_anchor_.x() - logo_.width() / 2, logo_anchor_.y() - logo_.height(), logo_);
}

}  // namespace kx
