#pragma once
// Builds the console inside the window: the shell, the fascia, the board area, the right panel with
// the clock, the engine output box, the move history and their keys, and the control deck. The
// widgets it makes are recorded in `ConsoleWidgets`; what the keys do comes from the caller.
//
// User-interface thread only.

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/chess/types.h"

class QMainWindow;

namespace kx {

class PieceTheme;
struct ConsoleWidgets;

struct ConsoleCommands {
    // Deck keys by caption; a key without a command is one this edition does not have yet, and stays dark.
    std::map<std::string, std::function<void()>> deck;
    // The replay keys by caption ("◄◄", "◄", "►", "►►"); dark without.
    std::map<std::string, std::function<void()>> replay;
    std::function<void()> cycle_output_view;
    std::function<void()> toggle_rotation;
    std::function<void()> toggle_backlight;
    std::function<void(int)> nudge_text;  // -1 or +1
    // The coach's keys under the LCD; dark without.
    std::function<void()> toggle_coach;
    std::function<void()> answer_yes;
    std::function<void()> answer_no;
    std::function<void(chess::Square)> square_clicked;
    // The left button released and the right button pressed over the board (nothing off it).
    std::function<void(std::optional<chess::Square>)> board_released;
    std::function<void(std::optional<chess::Square>)> board_right_pressed;
};

struct ConsoleLook {
    bool tablet_mode = false;
    double dpi_scale = 1.0;
    PieceTheme* pieces = nullptr;
    std::string output_view_caption;
    std::optional<std::filesystem::path> settings_path;  // the deck's logo row reads its choice there
    QObject* sash_filter = nullptr;                      // gets the sashes' and the lower area's events
};

// Replaces the window's central widget; `ui` is cleared first.
void build_console(QMainWindow& window, ConsoleWidgets& ui, const ConsoleLook& look, const ConsoleCommands& commands);

}  // namespace kx
