#include "ui/teacher/evaluation_graph_canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace kx {

EvaluationGraphCanvas::EvaluationGraphCanvas(double scale, std::function<void(int position)> position_clicked,
                                             QWidget* parent)
    : QWidget(parent), scale_(scale), position_clicked_(std::move(position_clicked)) {
    setFixedHeight(static_cast<int>(GRAPH_STRIP_HEIGHT * scale_));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EvaluationGraphCanvas::set_picture(evaluation_graph_art::GraphPicture picture) {
    picture_ = std::move(picture);
    update();
}

void EvaluationGraphCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, evaluation_graph_art::render(picture_, size(), evaluation_graph_art::DOT_PITCH * scale_));
}

void EvaluationGraphCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto position = evaluation_graph_art::position_at(event->position().toPoint(), size(),
                                                            static_cast<int>(picture_.heights.size()),
                                                            evaluation_graph_art::DOT_PITCH * scale_);
    if (position && position_clicked_) position_clicked_(*position);
}

}  // namespace kx
