// The board on the console: move input by two clicks, the promotion question, and `refresh_board`,
// which brings the board, the status line, the game header and the move list up to date.

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "core/console/board_status.h"
#include "core/game/move_input.h"
#include "core/console/status_text.h"
#include "render/board_painter.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "ui/board_canvas.h"
#include "ui/clock_window_canvas.h"
#include "ui/promotion_dialog.h"
#include "ui/push_button.h"
#include "ui/retro_chess_app.h"

namespace kx {

namespace {

// Turns clicks on squares into moves and repaints the console after each change. A completed move
// goes through `_complete_human_move`, which plays it on `game_`, reports the mover to the clock
// and then gives the engine its chance. Drawing runs one way: `_board_scene` takes a snapshot of
// the game, selection and options, and `_draw_board` hands it to the canvas, so code that changes
// any of these must redraw afterwards. Widgets are tested for null before use, so game state can
// change without them.
constexpr const char* FIGURINE_FONT = "Segoe UI Symbol";
// Counted in digits so the columns grow with the text: a "0" 8 pixels wide puts the stops at 32
// and 104 pixels.
constexpr double MOVE_LIST_TAB_STOPS[] = {4, 13};  // in widths of "0"

}  // namespace

// `decide_click` judges the click; this method only carries out its answer. Between the two clicks
// of a move the first square waits in `selected_square_`, and a refused or abandoned attempt
// clears it and redraws, so no old highlight stays behind.
void RetroChessApp::square_clicked(chess::Square square) {
    // Moves wait while the engine thinks; setup, replay and matches come with their own features.
    if (engine_turn_running_) return;
    const bool white_to_move = game_.board.side_to_move() == chess::WHITE;
    // True when the side to move is not the user's: with the user on Black and White to move,
    // `true != false` turns the click away. In other modes this test lets both sides through.
    if (mode_ == HUMAN_VS_ENGINE && white_to_move != (user_side_ == chess::WHITE)) {
        set_status("ENGINE TURN - WAIT FOR MOVE");
        return;
    }
    const ClickDecision decision = decide_click(game_, selected_square_, square);
    switch (decision.action) {
        case ClickAction::nothing:
            return;
        case ClickAction::select:
            selected_square_ = square;
            _draw_board();
            return;
        case ClickAction::refused:
            selected_square_.reset();
            _draw_board();
            return;
        case ClickAction::promotion_prompt: {
            const auto letter = ask_promotion(this);
            // No answer drops the whole move: `game_` has not been touched yet, so clearing the
            // selection is enough.
            if (!letter) {
                selected_square_.reset();
                _draw_board();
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

void RetroChessApp::_complete_human_move(chess::Square from, chess::Square to, const std::string& promotion) {
    // Read before the move is made, because afterwards the other side is to move and the clock
    // needs the one who moved.
    const chess::Color moving = game_.board.side_to_move();
    // On false the method stops before the beep, the clock and the engine's turn.
    if (!game_.make_human_move(chess::square_name(from), chess::square_name(to), promotion)) {
        selected_square_.reset();
        _draw_board();
        return;
    }
    _beep_after_move();
    if (ui_.board_canvas) ui_.board_canvas->show_move_indicator();
    _finish_clock_move(moving);
    // Cleared before `refresh_board`, which builds the scene from it; the animation starts only
    // once the canvas holds the position after the move.
    selected_square_.reset();
    refresh_board();
    if (ui_.board_canvas) ui_.board_canvas->start_move_animation(from, to);
    _show_game_result();
    maybe_engine_turn();
}

// Only the view turns. A square selected before the flip stays selected, so a move can be finished
// afterwards.
void RetroChessApp::flip_board() {
    board_flipped_ = !board_flipped_;
    _draw_board();
}

BoardScene RetroChessApp::_board_scene() const {
    BoardScene scene;
    scene.pieces = board_pieces(game_.board);
    scene.flipped = board_flipped_;
    scene.view = tablet_mode_ ? BoardView::maximized : BoardView::standard;
    scene.selected = selected_square_;
    if (game_.last_move) scene.last_move = SquarePair{game_.last_move->from(), game_.last_move->to()};
    // Only the exact text "SQUARE" selects squares; other values fall back to the LED, just as a
    // level other than "DIM" takes the first entry of `LED_LEVELS`.
    scene.indicator_mode = options_.indicator == "SQUARE" ? IndicatorMode::square : IndicatorMode::led;
    scene.led_level = options_.led_level == "DIM" ? LED_LEVELS[1] : LED_LEVELS[0];
    return scene;
}

void RetroChessApp::_draw_board() {
    if (ui_.board_canvas) ui_.board_canvas->set_scene(_board_scene());
}


void RetroChessApp::refresh_board() {
    _draw_board();
    // Reached on every refresh, even one caused by `set_notation`, so `_start_clock` has to bear
    // repeated calls.
    if (clock_.has_clock() && !game_.game_over) _start_clock();
    _draw_clock();
    _update_move_now_label();
    BoardSituation situation;
    situation.game_over = game_.game_over;
    situation.game_status = game_.status;
    situation.engine_turn = engine_turn_running_;
    situation.white_to_move = game_.board.side_to_move() == chess::WHITE;
    const BoardStatus status = board_status(situation);
    // Replaces the previous status text, so a message that is to stay must be set after
    // `refresh_board`.
    set_status(status.text);
    if (ui_.play_from_here_button && status.continue_key != ContinueKey::unchanged)
        ui_.play_from_here_button->set_state(status.continue_key == ContinueKey::enabled ? "normal" : "disabled");
    _set_game_header(game_header_text(game_headers_));
    _redraw_move_list();
    _render_engine_output();
}

void RetroChessApp::_set_game_header(const std::string& text) {
    game_header_ = text;
    if (!ui_.game_header_label) return;
    ui_.game_header_label->setText(QString::fromStdString(text));
    // Text of nothing but spaces, tabs and newlines counts as empty and hides label and gap
    // together, leaving no blank strip above the moves.
    const bool shown = text.find_first_not_of(" \t\n") != std::string::npos;
    ui_.game_header_label->setVisible(shown);
    if (ui_.game_header_gap) ui_.game_header_gap->setVisible(shown);
}

// The tab stops are only stored here; rows already in the list take them at the next
// `_redraw_move_list`.
void RetroChessApp::_configure_move_list_font() {
    if (!ui_.move_list) return;
    const QFont font = console_font("Courier New", text_font_size_, true);
    ui_.move_list->setFont(font);
    // Tab stops live in the block format: the document's own text option is overridden per block.
    const double zero = QFontMetricsF(font).horizontalAdvance('0');
    QList<QTextOption::Tab> tabs;
    for (double stop : MOVE_LIST_TAB_STOPS) tabs.append(QTextOption::Tab(stop * zero, QTextOption::LeftTab));
    move_list_block_.setTabPositions(tabs);
}

void RetroChessApp::_insert_san(QTextCursor& cursor, const std::string& san) {
    QTextCharFormat plain;
    plain.setFont(console_font("Courier New", text_font_size_, true));
    QTextCharFormat figurine;
    // One size below the text but not under 6: 10 gives 9, while 6 stays 6.
    figurine.setFont(console_font(FIGURINE_FONT, std::max(6, text_font_size_ - 1)));
    for (const SanRun& run : san_runs(san, options_.notation == "FIGURINES"))
        cursor.insertText(QString::fromStdString(run.text), run.figurine ? figurine : plain);
}

void RetroChessApp::_redraw_move_list() {
    if (!ui_.move_list) return;
    QTextDocument* document = ui_.move_list->document();
    document->clear();
    QTextCursor cursor(document);
    // A cleared document still holds one empty block. The first row fills it and only later rows
    // insert a block, otherwise the list would open with a blank line.
    cursor.setBlockFormat(move_list_block_);
    QTextCharFormat plain;
    plain.setFont(console_font("Courier New", text_font_size_, true));
    // The side to move is a FEN field of its own between spaces, as in "... b KQkq - 0 1".
    const bool starts_with_black = game_.initial_fen.find(" b ") != std::string::npos;
    bool first = true;
    for (const MoveListRow& row : move_list_rows(game_.san_history, starts_with_black)) {
        if (!first) cursor.insertBlock(move_list_block_);
        first = false;
        cursor.insertText(QString::fromStdString(row.number), plain);
        _insert_san(cursor, row.white);
        if (row.black) {
            cursor.insertText("\t", plain);
            _insert_san(cursor, *row.black);
        }
    }
    ui_.move_list->moveCursor(QTextCursor::End);
    ui_.move_list->ensureCursorVisible();
}

// Returns the text as displayed, so it follows the chosen notation.
std::string RetroChessApp::move_list_text() const {
    return ui_.move_list ? ui_.move_list->toPlainText().toStdString() : std::string{};
}

void RetroChessApp::set_move_indicator_mode(const std::string& mode) {
    const auto indicator = indicator_mode_from_name(mode);
    // An unknown name leaves before anything is stored, so the saved setting stays valid.
    if (!indicator) return;
    options_.indicator = mode;
    _save_ui_setting("indicator", mode);
    if (ui_.board_canvas) ui_.board_canvas->set_move_indicator_mode(*indicator);
    _draw_board();
}

void RetroChessApp::set_led_level(const std::string& level) {
    if (level != "BRIGHT" && level != "DIM") return;
    options_.led_level = level;
    _save_ui_setting("led_level", level);
    if (ui_.board_canvas) ui_.board_canvas->set_led_level(level);
    _draw_board();
}

void RetroChessApp::set_notation(const std::string& notation) {
    if (notation != "FIGURINES" && notation != "LETTERS") return;
    options_.notation = notation;
    _save_ui_setting("notation", notation);
    // `san_history` keeps its text; the notation is applied only while the list is drawn, so a
    // redraw converts the old moves too.
    refresh_board();
}

}  // namespace kx
