#include "ui/key_cap.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "render/palette.h"

namespace kx {

KeyCap::KeyCap(QWidget* parent, KeyCapLook look, std::function<void()> command, int minimum_width, int height)
    : QWidget(parent),
      look_(std::move(look)),
      command_(std::move(command)),
      minimum_width_(minimum_width),
      height_(static_cast<int>(std::nearbyint(height * look_.scale))) {
    setCursor(Qt::PointingHandCursor);
    _refresh();
}

void KeyCap::set_text(std::string text) {
    look_.text = std::move(text);
    _refresh();
}

void KeyCap::set_state(KeyState state) {
    disabled_ = state == KeyState::disabled;
    _refresh();
}

void KeyCap::invoke() {
    if (!disabled_ && command_) command_();
}

CapState KeyCap::drawn_state() const {
    if (disabled_) return CapState::disabled;
    if (pressed_) return CapState::pressed;
    if (hover_) return CapState::hover;
    return CapState::normal;
}

QImage KeyCap::picture() const {
    return key_cap_image(look_, key_cap_width(look_, height_, minimum_width_), height_, drawn_state());
}

QSize KeyCap::sizeHint() const { return picture().size(); }

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(look_.background));
    painter.drawImage(0, 0, picture());
}

void KeyCap::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void KeyCap::leaveEvent(QEvent*) {
    hover_ = false;
    pressed_ = false;
    update();
}

void KeyCap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || disabled_) return;
    pressed_ = true;
    update();
}

void KeyCap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint())) invoke();
}

void KeyCap::_refresh() {
    setFixedSize(sizeHint());
    update();
}

}  // namespace kx
