#pragma once
// The evaluation graph in the move-history area, under the move list: draws the picture it is given
// and turns a click into the position under it.
//
// A widget of the user-interface thread.

#include <QWidget>
#include <functional>

#include "render/evaluation_graph_art.h"

namespace kx {

inline constexpr int GRAPH_STRIP_HEIGHT = 48;  // pixels at 96 dpi

class EvaluationGraphCanvas : public QWidget {
    Q_OBJECT
public:
    EvaluationGraphCanvas(double scale, std::function<void(int position)> position_clicked, QWidget* parent);

    void set_picture(evaluation_graph_art::GraphPicture picture);
    [[nodiscard]] const evaluation_graph_art::GraphPicture& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double scale_;
    std::function<void(int)> position_clicked_;
    evaluation_graph_art::GraphPicture picture_;
};

}  // namespace kx
