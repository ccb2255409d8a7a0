#include "ui/play/play_view.h"

#include <QLabel>
#include <QMouseEvent>

#include "core/console/board_status.h"
#include "core/console/console_options.h"
#include "core/game/game_session.h"
#include "core/game/move_input.h"
#include "render/clock_display.h"
#include "ui/board_canvas.h"
#include "ui/clock_window_canvas.h"
#include "ui/console/console_widgets.h"
#include "ui/fascia_canvas.h"
#include "ui/play/game_messages.h"
#include "ui/play/new_game_dialog.h"
#include "ui/play/promotion_dialog.h"
#include "ui/push_button.h"

namespace kx {

PlayView::PlayView(QWidget* window, GameSession& session, ConsoleWidgets& ui, const ConsoleOptions& options,
                   const bool& tablet_mode, std::function<void()> render_engine_output,
                   std::function<void(bool)> beep)
    : window_(window),
      session_(session),
      ui_(ui),
      options_(options),
      tablet_mode_(tablet_mode),
      render_engine_output_(std::move(render_engine_output)),
      beep_(std::move(beep)) {
    engine_poll_.setInterval(ENGINE_POLL_MS);
    connect(&engine_poll_, &QTimer::timeout, this, [this] {
        session_.poll();
        apply_session_events();
    });
    clock_tick_.setInterval(CLOCK_TICK_MS);
    connect(&clock_tick_, &QTimer::timeout, this, [this] {
        session_.tick();
        apply_session_events();
    });
    stopwatch_tick_.setInterval(CLOCK_TICK_MS);
    connect(&stopwatch_tick_, &QTimer::timeout, this, [this] { draw_clock(); });
}

void PlayView::console_built() {
    move_list_.set_box(ui_.move_list);
    if (ui_.move_list) ui_.move_list->viewport()->installEventFilter(this);
    _update_header_status();
}

// ---- Session events ----

void PlayView::apply_session_events() {
    using Kind = SessionEvent::Kind;
    for (const SessionEvent& event : session_.take_events()) {
        switch (event.kind) {
            case Kind::board_changed:
                _draw_all();
                break;
            case Kind::status:
                set_status(event.text);
                break;
            case Kind::move_played:
                _beep_after_move();
                if (ui_.board_canvas) {
                    ui_.board_canvas->show_move_indicator();
                    ui_.board_canvas->start_move_animation(event.from, event.to);
                }
                break;
            case Kind::clock_changed:
                draw_clock();
                break;
            case Kind::engine_output:
                render_engine_output_();
                break;
            case Kind::checkmate:
                show_checkmate(window_, event.user_won, session_.engine_label(), session_.engine_control_text());
                break;
            case Kind::resigned:
                show_resigned(window_, session_.engine_label(), session_.engine_control_text());
                break;
            case Kind::indicators:
                draw_board();
                Q_EMIT teaching_marks_drawn();
                break;
            case Kind::graph_changed:
                Q_EMIT evaluation_graph_changed();
                break;
        }
    }
    _update_move_now_label();
    _sync_timers();
}

void PlayView::_sync_timers() {
    const auto run = [](QTimer& timer, bool wanted) {
        if (wanted && !timer.isActive()) timer.start();
        if (!wanted) timer.stop();
    };
    run(engine_poll_, session_.wants_poll());
    run(clock_tick_, session_.wants_tick());
    run(stopwatch_tick_, session_.stopwatch_shown());
}

// ---- Keys ----

void PlayView::open_new_game_dialog() {
    NewGameSetup setup;
    setup.human_side = session_.user_side();
    setup.engine_label = session_.engine_label();
    setup.quellon = session_.engine().is_quellon;
    setup.own_pace = session_.engine().own_pace();
    setup.control = session_.engine_control();
    setup.time_control = session_.clock().label();
    setup.custom = session_.custom_time_control();
    const auto choice = ask_new_game(window_, setup);
    if (!choice) return;
    if (session_.engine().is_quellon)
        session_.set_level(choice->control.level);
    else
        session_.set_engine_control(choice->control);
    if (choice->custom) session_.set_custom_time_control(choice->custom);
    session_.set_play_mode(PlayMode::human_vs_engine);
    session_.set_time_control(choice->time_control);
    new_game(choice->human_side);
}

void PlayView::new_game(std::optional<chess::Color> human_color) {
    if (ui_.board_canvas) ui_.board_canvas->hide_move_indicator();
    selected_square_.reset();
    session_.new_game(human_color);
    apply_session_events();
}

void PlayView::take_back() {
    const std::size_t moves = session_.game().move_history.size();
    session_.take_back();
    if (session_.game().move_history.size() != moves) selected_square_.reset();
    apply_session_events();
}

void PlayView::force_move() {
    session_.move_now();
    apply_session_events();
}

void PlayView::resign_game() {
    session_.resign();
    apply_session_events();
}

void PlayView::change_sides() {
    session_.change_sides();
    apply_session_events();
}

void PlayView::maybe_engine_turn() {
    session_.maybe_engine_turn();
    apply_session_events();
}

void PlayView::flip_board() {
    board_flipped_ = !board_flipped_;
    draw_board();
}

void PlayView::square_clicked(chess::Square square) {
    // Moves wait while the engine thinks; a replay shows positions without playing on them; an edited
    // board takes its clicks elsewhere; a match game is the engines' own.
    if (session_.engine_turn_running() || session_.replay_position() || session_.in_setup() ||
        session_.match_running())
        return;
    if (session_.play_mode() == PlayMode::human_vs_engine && !session_.user_to_move()) {
        set_status(std::string(ENGINE_TURN_WAIT_STATUS));
        return;
    }
    const ClickDecision decision = decide_click(session_.game(), selected_square_, square);
    switch (decision.action) {
        case ClickAction::nothing:
            return;
        case ClickAction::select:
            selected_square_ = square;
            draw_board();
            return;
        case ClickAction::refused:
            selected_square_.reset();
            draw_board();
            return;
        case ClickAction::promotion_prompt: {
            const auto letter = ask_promotion(window_);
            if (!letter) {
                selected_square_.reset();
                draw_board();
                return;
            }
            _complete_human_move(decision.from, decision.to, std::string(1, *letter));
            return;
        }
        case ClickAction::try_move:
            _complete_human_move(decision.from, decision.to, "");
            return;
    }
}

void PlayView::show_move(int ply) {
    selected_square_.reset();
    session_.show_replay_position(ply);
    apply_session_events();
}

bool PlayView::eventFilter(QObject* watched, QEvent* event) {
    if (ui_.move_list && watched == ui_.move_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton)
            if (const auto ply = move_list_.ply_at(click->position().toPoint())) show_move(*ply);
    }
    return QObject::eventFilter(watched, event);
}

void PlayView::_complete_human_move(chess::Square from, chess::Square to, const std::string& promotion) {
    selected_square_.reset();
    if (!session_.human_move(from, to, promotion)) draw_board();
    apply_session_events();
}

void PlayView::_beep_after_move() {
    if (beep_) beep_(session_.game().board.in_check());
}

void PlayView::_update_move_now_label() {
    if (ui_.move_now_button) ui_.move_now_button->set_text(std::string(move_now_caption(session_.play_state())));
}

// ---- Drawing ----

BoardScene PlayView::_board_scene() const {
    const ChessGame& game = session_.game();
    BoardScene scene;
    scene.pieces = board_pieces(game.board);
    scene.flipped = board_flipped_;
    scene.view = tablet_mode_ ? BoardView::maximized : BoardView::standard;
    if (!session_.in_setup()) scene.selected = selected_square_;
    if (game.last_move) scene.last_move = SquarePair{game.last_move->from(), game.last_move->to()};
    scene.indicator_mode = options_.indicator == "SQUARE" ? IndicatorMode::square : IndicatorMode::led;
    scene.led_level = options_.led_level == "DIM" ? LED_LEVELS[1] : LED_LEVELS[0];
    const TeachingMarks marks = session_.teaching_marks();
    if (marks.hint) scene.hint = SquarePair{marks.hint->first, marks.hint->second};
    scene.hint_visible = marks.hint_lit;
    if (marks.coach) scene.coach = SquarePair{marks.coach->first, marks.coach->second};
    scene.coach_flash = marks.coach_lit;
    return scene;
}

void PlayView::draw_board() {
    if (ui_.board_canvas) ui_.board_canvas->set_scene(_board_scene());
}

void PlayView::refresh_board() {
    session_.refresh();
    apply_session_events();
}

void PlayView::_draw_all() {
    const ChessGame& game = session_.game();
    draw_board();
    draw_clock();
    _update_move_now_label();
    BoardSituation situation;
    if (const auto shown = session_.replay_position())
        situation.replay = std::pair(*shown, static_cast<int>(game.move_history.size()));
    situation.game_over = game.game_over;
    situation.game_status = game.status;
    situation.match_running = session_.match_running();
    // While the coach asks, the held reply waits: the question is what the status line shows.
    situation.coach_question = session_.coach_question_stands();
    situation.engine_turn = session_.engine_turn_running() && !situation.coach_question;
    situation.white_to_move = game.board.side_to_move() == chess::WHITE;
    const BoardStatus status = board_status(situation);
    set_status(status.text);
    // CONTINUE stays dark until it can play on from the position shown.
    if (ui_.play_from_here_button && ui_.play_from_here_button->has_command() &&
        status.continue_key != ContinueKey::unchanged)
        ui_.play_from_here_button->set_state(key_state(status.continue_key == ContinueKey::enabled));
    _set_game_header(game_header_text(session_.game_headers()));
    _redraw_move_list();
    render_engine_output_();
    Q_EMIT board_redrawn();
}

void PlayView::draw_clock() {
    if (!ui_.clock_window_canvas) return;
    ClockFaceContext context;
    context.to_move = session_.game().board.side_to_move();
    context.game_over = session_.game().game_over;
    context.engine_control_text = session_.engine_control_text();
    const ClockFace face = session_.clock().face(context);
    ClockFaceContent content;
    content.white = face.white;
    content.black = face.black;
    content.info = face.info;
    content.scale = clock_scale_;
    content.palette = std::string(clock_display::palette_for_theme(options_.scheme));
    ui_.clock_window_canvas->show_face(content);
}

void PlayView::set_clock_scale(double scale) {
    clock_scale_ = scale;
    draw_clock();
}

void PlayView::set_text_size(int size) {
    move_list_.set_text_size(size);
    _redraw_move_list();
}

void PlayView::_redraw_move_list() {
    const ChessGame& game = session_.game();
    move_list_.redraw(game.san_history, game.initial_fen.find(" b ") != std::string::npos,
                      options_.notation == "FIGURINES", session_.replay_position());
}

void PlayView::set_status(std::string text) {
    status_ = std::move(text);
    _update_header_status();
}

void PlayView::_update_header_status() {
    if (ui_.header_frame) ui_.header_frame->set_status(status_);
}

void PlayView::_set_game_header(const std::string& text) {
    if (!ui_.game_header_label) return;
    ui_.game_header_label->setText(QString::fromStdString(text));
    const bool shown = text.find_first_not_of(" \t\n") != std::string::npos;
    ui_.game_header_label->setVisible(shown);
    if (ui_.game_header_gap) ui_.game_header_gap->setVisible(shown);
}

}  // namespace kx
