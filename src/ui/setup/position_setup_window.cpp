/*
 * Builds the form for editing a position from top to bottom and turns what the user does into
 * calls of the commands passed in. A row counter goes by reference through the building methods,
 * each of which leaves it at the next free grid row. Changes come back through show_board, while
 * the chosen control and clock are read from the widgets when asked for. Apart from cancel, the
 * commands are called without a check, so the creator has to supply them.
 */
#include "ui/setup/position_setup_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "core/base/text_helpers.h"
#include "core/chess/fen.h"
#include "core/game/position_setup.h"
#include "core/game/quellon_levels.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "render/qt_text.h"
#include "ui/console_inputs.h"
#include "ui/engine_control_rows.h"
#include "ui/play/time_control_menu.h"
#include "ui/styled_option_menu.h"

namespace kx {

namespace {

constexpr std::array<chess::PieceType, 6> PIECE_ORDER = {chess::PAWN, chess::KNIGHT, chess::BISHOP,
                                                         chess::ROOK, chess::QUEEN,  chess::KING};
struct CastlingSwitch {
    const char* caption;
    chess::Color colour;
    bool king_side;
};
// Both the building of the switches and show_board run through this table, so each entry is
// created and kept up to date alike. The captions also serve as object names.
constexpr std::array<CastlingSwitch, 4> CASTLING_SWITCHES = {{
    {"W O-O", chess::WHITE, true},
    {"W O-O-O", chess::WHITE, false},
    {"B O-O", chess::BLACK, true},
    {"B O-O-O", chess::BLACK, false},
}};
constexpr ControlChoices SETUP_CONTROL_CHOICES{{
    {"FIXED DEPTH", FIXED_DEPTH},
    {"TIME / MOVE (SEC)", TIME_PER_MOVE},
    {"USE GAME CLOCK", GAME_CLOCK},
}};
constexpr int FEN_FIELD_CHARS = 34;
constexpr int TIME_FIELD_CHARS = 6;
constexpr int ROW_GAP = 6;
constexpr double SECTION_POINTS = 10.0;
constexpr double HELP_POINTS = 8.0;
constexpr double ENGINE_POINTS = 9.0;

// The layout has no parent yet; it gets one when the caller adds it to the grid with addLayout.
QHBoxLayout* _line() {
    auto* line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ConsoleForm::px(ROW_GAP));
    return line;
}

const char* _colour_caption(chess::Color colour) { return colour == chess::WHITE ? "WHITE" : "BLACK"; }

}  // namespace

PositionSetupWindow::PositionSetupWindow(QWidget* parent, PieceTheme& pieces, SetupWindowContent content,
                                         SetupWindowCommands commands)
    : ConsoleForm(parent, SETUP_WINDOW_TITLE, SETUP_WINDOW_TITLE),
      content_(std::move(content)),
      commands_(std::move(commands)) {
    panel()->setMinimumWidth(SETUP_MIN_WIDTH);
    // The compact form leaves the help out. The counter starts at 1 in either case, so the other
    // rows keep their numbers.
    if (!content_.sizes.compact) {
        QLabel* help = text_label(SETUP_HELP_TEXT, colours().CYAN, HELP_POINTS);
        help->setObjectName("help");
        help->setWordWrap(true);
        rows()->addWidget(help, 0, 0, 1, 2);
    }
    int row = 1;
    _build_pieces(row, pieces);
    _build_position(row);
    _build_sides(row);
    _build_engine(row);
    add_left_key("CANCEL", [this] { finish(false); });
    // Only calls the command; unlike CANCEL, this key does not finish the form itself.
    add_key(START_PLAYING_KEY, [this] { commands_.start(); }, false, colours().CONTROL_ACTIVE);
    if (content_.height_limit > 0) scroll_rows_within(content_.height_limit);
    // Closing the window, Escape or CANCEL: the board goes back as it was.
    connect(this, &ConsoleForm::form_finished, this, [this] {
        // accepted() tells a form finished with success from the ways of giving up, so starting
        // the game does not also cancel the setup.
        if (!accepted() && commands_.cancel) commands_.cancel();
    });
}

// Puts a heading across both columns and moves the counter on. A row title is different: it
// usually leaves the counter alone, and the control placed beside it in column 1 advances it.
void PositionSetupWindow::_section(int& row, const char* title) {
    QLabel* label = text_label(title, colours().AMBER, SECTION_POINTS, true);
    label->setContentsMargins(0, px(content_.sizes.section_gap), 0, 0);
    rows()->addWidget(label, row++, 0, 1, 2);
}

void PositionSetupWindow::_build_pieces(int& row, PieceTheme& pieces) {
    _section(row, "PIECES");
    const int side = content_.sizes.piece_key;
    // The picture never exceeds its key: if the key is 30 wide and the picture size larger, 30 is
    // used.
    const int image = std::min(SETUP_PIECE_IMAGE, side);
    for (const chess::Color colour : {chess::WHITE, chess::BLACK}) {
        add_row_title(row, _colour_caption(colour));
        QHBoxLayout* line = _line();
        for (const chess::PieceType type : PIECE_ORDER) {
            const chess::Piece piece = chess::make_piece(colour, type);
            // The key gets no caption, so the label is given as tooltip and object name instead.
            // If no picture can be loaded, the key stays blank but still chooses its piece.
            KeyCap* key = make_key({}, [this, piece] { commands_.choose_piece(piece); }, side, side);
            key->setObjectName(qstring(setup_piece_label(piece)));
            key->setToolTip(qstring(setup_piece_label(piece)));
            if (const auto picture = pieces.load_image(chess::piece_char(piece), image)) {
                auto* face = new QLabel(key);
                face->setPixmap(QPixmap::fromImage(*picture));
                // The picture lies on top of the key and would otherwise take the mouse clicks
                // meant for it.
                face->setAttribute(Qt::WA_TransparentForMouseEvents);
                face->setStyleSheet("background: transparent;");
                face->resize(image, image);
                // Centred by the size hint, as the key has not been laid out yet. A hint of 40 and
                // a picture of 32 give an offset of 4.
                face->move((key->sizeHint().width() - image) / 2, (key->sizeHint().height() - image) / 2);
            }
            piece_keys_[piece] = key;
            line->addWidget(key);
        }
        line->addStretch(1);
        rows()->addLayout(line, row++, 1);
    }
    add_row_title(row, "BOARD");
    QHBoxLayout* board = _line();
    board->addWidget(make_key("ERASE PIECE", [this] { commands_.erase(); }, 0));
    board->addWidget(make_key("CLEAR BOARD", [this] { commands_.clear_board(); }, 0));
    board->addWidget(make_key("START POSITION", [this] { commands_.start_position(); }, 0));
    board->addStretch(1);
    rows()->addLayout(board, row++, 1);
}

void PositionSetupWindow::_build_position(int& row) {
    _section(row, "POSITION");
    add_row_title(row, "FEN");
    fen_ = console_text_field(panel(), colours(), FEN_FIELD_CHARS);
    fen_->setObjectName("fen");
    // Enter does the same as the SET key. The text is not examined here; the command fetches it
    // through fen_text.
    connect(fen_, &QLineEdit::returnPressed, this, [this] { commands_.set_fen(); });
    rows()->addWidget(fen_, row++, 1);
    QHBoxLayout* keys = _line();
    keys->addWidget(make_key("PASTE", [this] { commands_.paste(); }, 0));
    keys->addWidget(make_key("SET", [this] { commands_.set_fen(); }, 0));
    keys->addWidget(make_key("COPY", [this] { commands_.copy_fen(); }, 0));
    keys->addWidget(make_key("LOAD FILE", [this] { commands_.load_file(); }, 0));
    keys->addStretch(1);
    rows()->addLayout(keys, row++, 1);

    add_row_title(row, "CASTLING");
    QHBoxLayout* switches = _line();
    for (const CastlingSwitch& castling : CASTLING_SWITCHES) {
        QCheckBox* box = console_check_box(panel(), colours(), castling.caption);
        box->setObjectName(castling.caption);
        // clicked comes only from the user, whereas toggled would also follow setChecked. So
        // show_board can set the switches without sending commands back.
        connect(box, &QCheckBox::clicked, this,
                [this, castling](bool on) { commands_.castling(castling.colour, castling.king_side, on); });
        castling_[chess::castling_right(castling.colour, castling.king_side)] = box;
        switches->addWidget(box);
    }
    switches->addStretch(1);
    rows()->addLayout(switches, row++, 1);
}

// Builds a WHITE and BLACK pair of which one is always chosen, and returns the group so that the
// choice can be read or set later.
QButtonGroup* PositionSetupWindow::_colour_choice(int& row, const char* title, chess::Color checked,
                                                  const std::function<void(chess::Color)>& command) {
    add_row_title(row, title);
    auto* group = new QButtonGroup(this);
    QHBoxLayout* line = _line();
    for (const chess::Color colour : {chess::WHITE, chess::BLACK}) {
        QRadioButton* button = choice_button(_colour_caption(colour));
        // The colour is the button's id, which lets show_board find the button by the side to
        // move.
        group->addButton(button, colour);
        line->addWidget(button);
        // The command is captured by value, because the reference parameter is gone by the time
        // the button is clicked.
        connect(button, &QRadioButton::clicked, this, [command, colour] { command(colour); });
    }
    line->addStretch(1);
    group->button(checked)->setChecked(true);
    rows()->addLayout(line, row++, 1);
    return group;
}

void PositionSetupWindow::_build_sides(int& row) {
    _section(row, "SIDES");
    // WHITE is only the starting value, replaced by show_board; YOU PLAY is not touched there and
    // keeps the user's choice.
    turn_ = _colour_choice(row, "TO MOVE", chess::WHITE, [this](chess::Color side) { commands_.turn(side); });
    human_side_ = _colour_choice(row, "YOU PLAY", content_.human_side,
                                 [this](chess::Color side) { commands_.human_side(side); });
}

// Creates either the level menu or the control rows and leaves the other pointer null.
// chosen_control and the last line here depend on that.
void PositionSetupWindow::_build_engine(int& row) {
    _section(row, "ENGINE");
    QLabel* engine = text_label(ascii_upper(content_.engine_label), colours().CYAN, ENGINE_POINTS, true);
    engine->setObjectName("engine_label");
    rows()->addWidget(engine, row++, 0, 1, 2);
    if (content_.quellon) {
        add_row_title(row, "LEVEL");
        level_ = new StyledOptionMenu(panel(), level_names(), content_.control.level, &colours());
        level_->setObjectName("level");
        connect(level_, &StyledOptionMenu::changed, this, [this] { commands_.level(level_->value()); });
        rows()->addWidget(level_, row++, 1, Qt::AlignLeft);
    } else {
        // This title takes a row of its own, so the control rows begin below it.
        add_row_title(row++, "CONTROL");
        control_ = new EngineControlRows(panel(), rows(), row, colours(),
                                         {SETUP_CONTROL_CHOICES, TIME_FIELD_CHARS, false}, content_.control);
    }
    add_row_title(row, "GAME CLOCK");
    clock_ = new TimeControlMenu(panel(), content_.time_control, content_.custom, &colours());
    clock_->setObjectName("game_clock");
    rows()->addWidget(clock_, row++, 1, Qt::AlignLeft);
    // Done last, since the control rows stand above the clock menu and are built before it exists.
    if (control_) control_->follow_clock_menu(clock_, !content_.own_pace);
}

// Brings the widgets in line with the board without triggering commands: setChecked emits no
// clicked, and setText emits no returnPressed.
void PositionSetupWindow::show_board(const chess::Board& board) {
    for (const CastlingSwitch& castling : CASTLING_SWITCHES) {
        QCheckBox* box = castling_switch(castling.colour, castling.king_side);
        // The rights are a bit mask. If White may castle on the king side only, just "W O-O" gives
        // a nonzero result and is checked. Whether a switch can be used is decided separately,
        // from the board.
        box->setChecked((board.castling_rights() & chess::castling_right(castling.colour, castling.king_side)) != 0);
        box->setEnabled(castling_possible(board, castling.colour, castling.king_side));
    }
    turn_->button(board.side_to_move())->setChecked(true);
    // Replaces whatever stands in the field, including text typed but not yet set.
    set_fen_text(chess::write_fen(board));
}

std::string PositionSetupWindow::fen_text() const { return fen_->text().toStdString(); }

void PositionSetupWindow::set_fen_text(const std::string& text) { fen_->setText(qstring(text)); }

QCheckBox* PositionSetupWindow::castling_switch(chess::Color colour, bool king_side) const {
    // at() throws for an unknown key, but _build_position has created a switch for all four
    // combinations.
    return castling_.at(chess::castling_right(colour, king_side));
}

// Gives null for a piece without a key, so callers have to check.
KeyCap* PositionSetupWindow::piece_key(chess::Piece piece) const {
    const auto found = piece_keys_.find(piece);
    return found == piece_keys_.end() ? nullptr : found->second;
}

// Starts from the caller's control and overwrites only what this window offers. With the level
// menu present just the level changes; otherwise the control rows fill in their choices.
EngineControl PositionSetupWindow::chosen_control(EngineControl control) const {
    if (level_) control.level = level_->value();
    return control_ ? control_->read_for_game(std::move(control)) : control;
}

std::string PositionSetupWindow::chosen_time_control() const { return clock_->value(); }

std::optional<CustomTimeControl> PositionSetupWindow::chosen_custom() const { return clock_->custom(); }

}  // namespace kx
