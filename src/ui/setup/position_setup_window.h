#pragma once
// POSITION SETUP, the tool window beside the board while it is being edited: the piece keys of both
// colours and the board keys, the FEN field with PASTE, SET, COPY and LOAD FILE, the castling
// switches, TO MOVE and YOU PLAY, the engine's level or control with the game clock, and at the
// bottom CANCEL and START PLAYING THIS POSITION. Not modal; it stays above the console.
//
// The window holds no setup state: each key calls its command, and `show_board` brings the switches
// and the FEN field in line with the board after every change. Closing it counts as CANCEL.
// User-interface thread only.

#include <functional>
#include <optional>
#include <string>

#include "core/chess/board.h"
#include "core/console/setup_palette_layout.h"
#include "core/game/engine_control.h"
#include "core/game/time_control.h"
#include "ui/console_form.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kx {

class EngineControlRows;
class PieceTheme;
class StyledOptionMenu;
class TimeControlMenu;

inline constexpr const char* SETUP_WINDOW_TITLE = "POSITION SETUP";
inline constexpr const char* SETUP_HELP_TEXT =
    "Choose a piece and click a square; drag a piece to move it, drag it off the board to remove it.";
inline constexpr const char* START_PLAYING_KEY = "START PLAYING THIS POSITION";

struct SetupWindowContent {
    chess::Color human_side = chess::WHITE;
    std::string engine_label;
    bool quellon = false;
    bool own_pace = false;
    EngineControl control;
    std::string time_control{NO_CLOCK};
    std::optional<CustomTimeControl> custom;
    SetupPaletteSizes sizes;
    int height_limit = 0;  // taller content scrolls; 0: no limit
};

struct SetupWindowCommands {
    std::function<void(chess::Piece)> choose_piece;
    std::function<void()> erase;
    std::function<void()> clear_board;
    std::function<void()> start_position;
    std::function<void()> paste;
    std::function<void()> set_fen;
    std::function<void()> copy_fen;
    std::function<void()> load_file;
    std::function<void(chess::Color, bool king_side, bool on)> castling;
    std::function<void(chess::Color)> turn;
    std::function<void(chess::Color)> human_side;
    std::function<void(const std::string&)> level;
    std::function<void()> start;
    std::function<void()> cancel;
};

class PositionSetupWindow : public ConsoleForm {
    Q_OBJECT
public:
    PositionSetupWindow(QWidget* parent, PieceTheme& pieces, SetupWindowContent content, SetupWindowCommands commands);
    using ConsoleForm::present_tool_window;

    // The castling switches (on with their right, greyed when it is not possible), the side to move and
    // the FEN field, from `board`.
    void show_board(const chess::Board& board);

    [[nodiscard]] std::string fen_text() const;
    void set_fen_text(const std::string& text);
    // The control and the clock the user chose; nothing of the control for Quellon.
    [[nodiscard]] EngineControl chosen_control(EngineControl control) const;
    [[nodiscard]] std::string chosen_time_control() const;
    [[nodiscard]] std::optional<CustomTimeControl> chosen_custom() const;

    [[nodiscard]] QLineEdit* fen_field() const { return fen_; }
    [[nodiscard]] QCheckBox* castling_switch(chess::Color colour, bool king_side) const;
    [[nodiscard]] QButtonGroup* turn_choice() const { return turn_; }
    [[nodiscard]] QButtonGroup* human_side_choice() const { return human_side_; }
    [[nodiscard]] StyledOptionMenu* level_menu() const { return level_; }
    [[nodiscard]] EngineControlRows* control_rows() const { return control_; }
    [[nodiscard]] TimeControlMenu* clock_menu() const { return clock_; }
    [[nodiscard]] KeyCap* piece_key(chess::Piece piece) const;

private:
    void _section(int& row, const char* title);
    void _build_pieces(int& row, PieceTheme& pieces);
    void _build_position(int& row);
    void _build_sides(int& row);
    void _build_engine(int& row);
    QButtonGroup* _colour_choice(int& row, const char* title, chess::Color checked,
                                 const std::function<void(chess::Color)>& command);

    SetupWindowContent content_;
    SetupWindowCommands commands_;
    std::map<chess::Piece, KeyCap*> piece_keys_;
    QLineEdit* fen_ = nullptr;
    std::map<chess::CastlingRights, QCheckBox*> castling_;
    QButtonGroup* turn_ = nullptr;
    QButtonGroup* human_side_ = nullptr;
    StyledOptionMenu* level_ = nullptr;
    EngineControlRows* control_ = nullptr;
    TimeControlMenu* clock_ = nullptr;
};

}  // namespace kx
