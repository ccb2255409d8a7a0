#pragma once
// Position setup on the console: SETUP turns the board into an editing board and opens POSITION SETUP
// beside it; the board's presses, releases and right presses edit it; the window's keys set pieces,
// positions from text, the clipboard or a file, castling, the side to move and the user's colour;
// START PLAYING THIS POSITION puts the window's engine control and clock in force and begins the game,
// CANCEL (or closing the window) puts the game back. Every refusal has its box.
//
// User-interface thread only. The session, the pieces and the window must outlive the view.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

#include "core/chess/types.h"
#include "core/game/position_setup.h"
#include "ui/file_chooser.h"

class QWidget;

namespace kx {

class GameSession;
class PieceTheme;
class PositionSetupWindow;

inline constexpr const char* SETUP_ERROR_TITLE = "POSITION SETUP";
inline constexpr const char* PASTE_FEN_TITLE = "PASTE FEN";
inline constexpr const char* NO_CLIPBOARD_POSITION_TEXT = "The clipboard holds no FEN or EPD position.";
inline constexpr const char* LOAD_POSITION_TITLE = "LOAD POSITION";

class SetupView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Draws what the session reports.
        std::function<void()> session_changed;
        // The board canvas's box on the screen, when the board is on view.
        std::function<std::optional<QRect>()> board_box;
    };
    SetupView(QWidget* window, GameSession& session, PieceTheme& pieces, Hooks hooks);
    ~SetupView() override;

    // SETUP: editing begins and the window opens, or is raised when it is open.
    void enter_setup_mode();
    [[nodiscard]] bool active() const { return setup_.active(); }

    // The board's mouse events; nothing outside setup.
    void board_pressed(chess::Square square);
    void board_released(std::optional<chess::Square> square);
    void board_right_pressed(std::optional<chess::Square> square);

    // The window's keys that are more than one call on the setup.
    void apply_fen_field();
    void paste_position();
    void copy_fen();
    void load_position_file();
    void commit_setup();
    void cancel_setup();

    // After every redraw of the board: the window follows the board, and goes when setup has ended.
    void board_redrawn();

    [[nodiscard]] PositionSetup& setup() { return setup_; }
    [[nodiscard]] PositionSetupWindow* palette() const;
    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

private:
    void _open_palette();
    void _close_palette();
    // Beside the board, on the screen, for the window's size now.
    [[nodiscard]] QPoint _palette_place() const;
    // Runs `change` on the setup, then draws what the session reports.
    void _edit(const std::function<void()>& change);
    void _changed();

    QWidget* window_;
    GameSession& session_;
    PieceTheme& pieces_;
    Hooks hooks_;
    PositionSetup setup_;
    QPointer<PositionSetupWindow> palette_;
    FileChooser choose_file_;
};

}  // namespace kx
