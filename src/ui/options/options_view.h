#pragma once
// The OPTIONS key and what its dialog changes: the colour scheme and the board view (both rebuild the
// console, which keeps the game, the clock, a running search and a running match, since none of them
// lives in a widget), the piece set, move indicator, board LEDs, game mode, beep level and notation,
// each saved under "ui" in the settings file at once. It also owns the console's beep.
//
// User-interface thread only. The session, the options, the board view flag, the piece theme and the
// widgets must outlive it.

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/console/console_options.h"
#include "ui/console_beep_player.h"
#include "ui/options/options_dialog.h"

class QWidget;

namespace kx {

class GameSession;
class PieceTheme;
struct ConsoleWidgets;

class OptionsView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Destroys the console's widgets and builds them again in the palette and view in force.
        std::function<void()> rebuild_console;
        // The board drawn anew; everything the board area and the move list show drawn anew.
        std::function<void()> draw_board;
        std::function<void()> refresh_board;
        // The keys of the dialog that close it for another window.
        std::function<void()> show_about;
        std::function<void()> open_saved_engines;
        std::function<void()> reset_layout;
        // The electronic board: whether one can be used, its mode and state, the mode chosen, and
        // its diagnostics.
        std::function<bool()> electronic_boards_available;
        std::function<std::string()> electronic_board_mode;
        std::function<std::string()> electronic_board_state;
        std::function<void(const std::string&)> set_electronic_board;
        std::function<void()> open_board_diagnostics;
    };
    OptionsView(QWidget* window, GameSession& session, ConsoleWidgets& ui, ConsoleOptions& options, bool& tablet_mode,
                PieceTheme& pieces, std::optional<std::filesystem::path> settings_path, Hooks hooks);

    // The OPTIONS key. A scheme or board view chosen closes the dialog, applies the choice and opens
    // the dialog again in the new console.
    void open_options_dialog();
    [[nodiscard]] OptionsDialog* options_dialog() const { return dialog_; }

    // Each ignores a value that is not among its choices; the scheme and board view in use change nothing.
    void set_application_theme(const std::string& name);
    void set_board_view(const std::string& view);
    void set_piece_theme(const std::string& label);
    void set_beep_level(const std::string& level);
    void set_notation(const std::string& notation);
    void set_move_indicator_mode(const std::string& mode);
    void set_led_level(const std::string& level);

    // One beep for a move, two when it gives check; the window's bell where no sound can be played.
    void beep_after_move(bool check);
    [[nodiscard]] ConsoleBeepPlayer& beep_player() { return beep_; }

private:
    void _choose(OptionSection section, const std::string& value);
    [[nodiscard]] std::map<OptionSection, std::string> _current_choices() const;

    QWidget* window_;
    GameSession& session_;
    ConsoleWidgets& ui_;
    ConsoleOptions& options_;
    bool& tablet_mode_;
    PieceTheme& pieces_;
    std::optional<std::filesystem::path> settings_path_;
    Hooks hooks_;
    ConsoleBeepPlayer beep_;
    QPointer<OptionsDialog> dialog_;
    // A scheme or board view chosen in the open dialog, applied once it has closed.
    std::optional<std::pair<OptionSection, std::string>> pending_;
};

}  // namespace kx
