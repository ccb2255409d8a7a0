#include "ui/teacher/teacher_view.h"

#include <QFrame>
#include <QLayout>

#include "core/game/game_session.h"
#include "render/lcd_display.h"
#include "render/palette.h"
#include "ui/console/console_widgets.h"
#include "ui/push_button.h"
#include "ui/teacher/evaluation_graph_canvas.h"

namespace kx {

TeacherView::TeacherView(GameSession& session, ConsoleWidgets& ui, std::function<void()> session_changed)
    : session_(session), ui_(ui), session_changed_(std::move(session_changed)) {}

void TeacherView::_act(const std::function<void()>& action) {
    action();
    if (session_changed_) session_changed_();
    update_keys();
    update_graph();
}

void TeacherView::hint_move() {
    _act([this] { session_.hint_move(); });
}

void TeacherView::toggle_coach() {
    _act([this] { session_.toggle_coach(); });
}

void TeacherView::answer_yes() {
    _act([this] { session_.answer_yes(); });
}

void TeacherView::answer_no() {
    _act([this] { session_.answer_no(); });
}

void TeacherView::analyze_position() {
    _act([this] { session_.analyze_position(); });
}

void TeacherView::console_built(const std::string& scheme, double scale) {
    graph_palette_ = std::string(lcd_display::backlight_for_theme(scheme));
    QFrame* sheet = ui_.move_list_frame;
    if (!sheet || !sheet->layout()) return;
    graph_ = new EvaluationGraphCanvas(
        scale, [this](int position) { _act([this, position] { session_.show_replay_position(position); }); }, sheet);
    sheet->layout()->addWidget(graph_);
    update_graph();
}

void TeacherView::update_graph() {
    if (!graph_) return;
    const EvaluationGraph* graph = session_.evaluation_graph();
    if (!graph) return graph_->hide();
    evaluation_graph_art::GraphPicture picture;
    for (const GraphPoint& point : graph->points())
        picture.heights.push_back(point.white_cp ? std::optional(graph_height(*point.white_cp)) : std::nullopt);
    picture.blunders = graph->blunders(COACH_THRESHOLD_CP);
    picture.shown = session_.shown_position();
    picture.palette = graph_palette_;
    graph_->set_picture(std::move(picture));
    graph_->show();
}

void TeacherView::update_keys() {
    if (PushButton* coach = ui_.coach_button) {
        const TeachingMarks marks = session_.teaching_marks();
        if (marks.coach) {
            coach->set_lit_colour(COACH_GREEN);
            coach->set_lit(marks.coach_lit);
        } else {
            coach->set_lit_colour(kx::palette().MOVE_LED);
            coach->set_lit(session_.coach_enabled());
        }
    }
    if (PushButton* analyze = ui_.analyze_button)
        analyze->set_text(session_.analysis_on() ? STOP_ANALYSIS_CAPTION : ANALYZE_CAPTION);
}

}  // namespace kx
