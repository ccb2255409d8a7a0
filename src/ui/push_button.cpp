#include "ui/push_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "render/palette.h"

namespace kx {

namespace {
constexpr int CAPTION_GAP = 1;  // between caption and key face
}

PushButton::PushButton(QWidget* parent, std::string caption, std::function<void()> command, PushButtonStyle style)
    : QWidget(parent), style_(std::move(style)), command_(std::move(command)), text_(std::move(caption)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    _refresh();
}

void PushButton::set_button(const ButtonChange& change) {
    if (change.text) text_ = *change.text;
    if (change.state) enabled_ = *change.state == KeyState::normal;
    if (change.lit) lit_ = *change.lit;
    if (change.lit_colour) style_.lit_colour = *change.lit_colour;
    _refresh();
}

void PushButton::invoke() {
    if (enabled_ && command_) command_();
}

double PushButton::caption_size_px() const {
    const QScreen* display = screen();
    const double dpi = display ? display->logicalDotsPerInchY() : 96.0;
    return style_.font.points * dpi / 72.0;
}

QImage PushButton::led_picture() const {
    if (!style_.led) return {};
    return key_led_image(style_.background, style_.lit_colour, lit_, enabled_);
}

QImage PushButton::caption_picture() const {
    const std::vector<std::string> lines = split_lines(wrap_caption(text_, style_.caption_width, style_.caption_lines));
    const int line_count = std::max(style_.caption_lines, static_cast<int>(lines.size()));
    return caption_image(lines, enabled_ ? style_.caption_colour : style_.disabled_colour, style_.background,
                         style_.font.family, caption_size_px(), style_.caption_width, line_count, style_.font.bold);
}

QImage PushButton::face_picture() const { return key_face_image(style_.background, pressed_, enabled_); }

QSize PushButton::sizeHint() const {
    const QImage led = led_picture();
    const QImage caption = caption_picture();
    const QImage face = face_picture();
    const int width = std::max({led.width(), caption.width(), face.width()});
    return {width, (style_.led ? led.height() : 0) + caption.height() + CAPTION_GAP + face.height()};
}

void PushButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(style_.background));
    const QImage caption = caption_picture();
    const QImage face = face_picture();
    int y = 0;
    if (style_.led) {
        const QImage led = led_picture();
        painter.drawImage((width() - led.width()) / 2, y, led);
        y += led.height();
    }
    painter.drawImage((width() - caption.width()) / 2, y, caption);
    y += caption.height() + CAPTION_GAP;
    painter.drawImage((width() - face.width()) / 2, y, face);
}

void PushButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !enabled_) return;
    pressed_ = true;
    update();
}

void PushButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    invoke();
}

void PushButton::_refresh() {
    setCursor(enabled_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFixedSize(sizeHint());
    update();
}

}  // namespace kx
