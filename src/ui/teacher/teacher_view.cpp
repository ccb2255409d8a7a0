#include "ui/teacher/teacher_view.h"

#include "core/game/game_session.h"
#include "render/palette.h"
#include "ui/console/console_widgets.h"
#include "ui/push_button.h"

namespace kx {

TeacherView::TeacherView(GameSession& session, ConsoleWidgets& ui, std::function<void()> session_changed)
    : session_(session), ui_(ui), session_changed_(std::move(session_changed)) {}

void TeacherView::_act(const std::function<void()>& action) {
    action();
    if (session_changed_) session_changed_();
    update_keys();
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
