#include "ui/board_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "render/move_led.h"
#include "render/palette.h"

namespace kx {

double animation_progress(int frame) {
    const double p = std::clamp(static_cast<double>(frame) / MOVE_ANIMATION_FRAMES, 0.0, 1.0);
    return p * p * (3 - 2 * p);
}

BoardCanvas::BoardCanvas(PieceTheme* pieces, QWidget* parent) : QWidget(parent), pieces_(pieces) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    indicator_timer_.setSingleShot(true);
    indicator_timer_.setInterval(MOVE_INDICATOR_MS);
    connect(&indicator_timer_, &QTimer::timeout, this, [this] {
        indicator_visible_ = false;
        update();
    });
    frame_timer_.setSingleShot(true);
    frame_timer_.setInterval(MOVE_ANIMATION_FRAME_MS);
    connect(&frame_timer_, &QTimer::timeout, this, &BoardCanvas::_next_frame);
}

void BoardCanvas::set_scene(const BoardScene& scene) {
    scene_ = scene;
    scene_.museum_width = museum_width_;
    update();
}

void BoardCanvas::set_museum_width(std::optional<double> width) {
    museum_width_ = width;
    scene_.museum_width = width;
    update();
}

BoardScene BoardCanvas::scene() const {
    BoardScene shown = scene_;
    shown.indicator_visible = indicator_visible_;
    shown.animation = animation_;
    return shown;
}

void BoardCanvas::set_piece_theme(PieceTheme* pieces) {
    pieces_ = pieces;
    update();
}

void BoardCanvas::refresh() { update(); }

BoardGeometry BoardCanvas::board_geometry() const { return scene_geometry(scene_, size()); }

std::optional<chess::Square> BoardCanvas::square_at(QPointF point) const {
    return board_geometry().square_at({point.x(), point.y()});
}

bool BoardCanvas::flip() {
    scene_.flipped = !scene_.flipped;
    update();
    return scene_.flipped;
}

void BoardCanvas::set_move_indicator_mode(IndicatorMode mode) {
    scene_.indicator_mode = mode;
    indicator_timer_.stop();
    indicator_visible_ = scene_.last_move.has_value();
    update();
}

bool BoardCanvas::set_led_level(std::string_view level) {
    const LedLevel* found = find_led_level(level);
    if (!found) return false;
    scene_.led_level = *found;
    clear_move_led_cache();
    update();
    return true;
}

void BoardCanvas::show_move_indicator() {
    indicator_visible_ = true;
    indicator_timer_.start();
    update();
}

void BoardCanvas::hide_move_indicator() {
    indicator_timer_.stop();
    indicator_visible_ = false;
    update();
}

void BoardCanvas::start_move_animation(chess::Square from, chess::Square to) {
    frame_timer_.stop();
    animation_.reset();
    if (from >= chess::NO_SQUARE || to >= chess::NO_SQUARE) return;
    animation_ = MoveAnimation{{from, to}, 0.0};
    frame_ = -1;
    _next_frame();
}

void BoardCanvas::stop_move_animation() {
    frame_timer_.stop();
    if (!animation_) return;
    animation_.reset();
    update();
}

void BoardCanvas::_next_frame() {
    if (!animation_) return;
    if (!board_geometry().has_board()) {
        animation_.reset();
        update();
        return;
    }
    ++frame_;
    if (frame_ >= MOVE_ANIMATION_FRAMES) {
        animation_.reset();
        update();
        Q_EMIT animation_finished();
        return;
    }
    animation_->progress = animation_progress(frame_);
    update();
    frame_timer_.start();
}

QImage BoardCanvas::picture() const {
    QImage image(size().expandedTo({1, 1}), QImage::Format_RGB32);
    QPainter painter(&image);
    draw_board(painter, size(), scene(), pieces_);
    return image;
}

void BoardCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw_board(painter, size(), scene(), pieces_);
    ++paints_;
}

void BoardCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    if (event->button() == Qt::LeftButton) Q_EMIT left_pressed(square_at(point), point);
    if (event->button() == Qt::RightButton) Q_EMIT right_pressed(square_at(point), point);
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = event->position();
    Q_EMIT left_released(square_at(point), point);
}

void BoardCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPointF point = event->position();
    Q_EMIT left_dragged(square_at(point), point);
}

}  // namespace kx
