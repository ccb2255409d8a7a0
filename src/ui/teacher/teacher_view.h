#pragma once
// The engine as a teacher on the console: HINT (and the "h" key), COACH with its LED (red while the
// coach is on, flashing green with the better move), the YES and NO keys under the LCD, and ANALYZE,
// whose caption reads "STOP ANALYSIS" while analysis runs. The state lives in the game session; this
// view turns keys into calls and keeps the keys' LEDs and captions in line after every redraw.
//
// User-interface thread only. The session and the widgets must outlive the view.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

namespace kx {

class EvaluationGraphCanvas;
class GameSession;
struct ConsoleWidgets;

inline constexpr const char* ANALYZE_CAPTION = "ANALYZE";
inline constexpr const char* STOP_ANALYSIS_CAPTION = "STOP ANALYSIS";

class TeacherView : public QObject {
    Q_OBJECT
public:
    // `session_changed` draws what the session reports.
    TeacherView(GameSession& session, ConsoleWidgets& ui, std::function<void()> session_changed);

    void hint_move();
    void toggle_coach();
    void answer_yes();
    void answer_no();
    void analyze_position();

    // The console was built: the evaluation graph goes under the move list, in the LCD colours of
    // `scheme`, drawn `scale` times its size at 96 dpi.
    void console_built(const std::string& scheme, double scale);
    // The COACH key's LED and the ANALYZE key's caption, as the session stands now.
    void update_keys();
    // The evaluation graph as the session has it, hidden when it has none for the game shown.
    void update_graph();

private:
    void _act(const std::function<void()>& action);

    GameSession& session_;
    ConsoleWidgets& ui_;
    std::function<void()> session_changed_;
    QPointer<EvaluationGraphCanvas> graph_;
    std::string graph_palette_;
};

}  // namespace kx
