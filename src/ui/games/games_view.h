#pragma once
// Games on disk and their replay: SAVE writes the game on the board as PGN that other programs read;
// OPEN reads a PGN game (as a replay at its end; a file of many games first lists them to choose
// from) or the first position of a FEN or EPD file; the replay keys and the arrow keys step through
// the game; CONTINUE plays on from the position shown.
//
// User-interface thread only. The session must outlive the view.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/file_chooser.h"

class QWidget;

namespace kx {

class GameSession;

inline constexpr const char* SAVE_GAME_TITLE = "SAVE CHESS GAME";
inline constexpr const char* SAVE_ERROR_TITLE = "SAVE ERROR";
inline constexpr const char* OPEN_GAME_TITLE = "OPEN CHESS GAME OR POSITION";
inline constexpr const char* OPEN_ERROR_TITLE = "OPEN ERROR";
inline constexpr const char* NO_PGN_GAME_TEXT = "The file does not contain a readable PGN game.";

class GamesView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const std::string&)> set_status;
        // Draws what the session reports.
        std::function<void()> session_changed;
    };
    GamesView(QWidget* window, GameSession& session, Hooks hooks);

    // SAVE.
    void save_game();
    // OPEN, and a position file by name.
    void open_game();
    void open_position_file(const std::filesystem::path& file);
    // What OPEN does once the file is chosen: a FEN or EPD file by its extension, else PGN. A file
    // that cannot be read gets OPEN's error box.
    void open_file(const std::filesystem::path& file);
    // The replay keys (◄◄ ◄ ► ►►) and the arrow keys.
    void step_replay(int delta);
    void jump_replay(std::optional<int> position);
    // CONTINUE: PLAY FROM HERE, then the game goes on against the engine from the position shown.
    void open_play_from_here();

    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

private:
    void _open_pgn(const std::filesystem::path& file);

    QWidget* window_;
    GameSession& session_;
    void _status(const std::string& text);
    void _session_changed();

    Hooks hooks_;
    FileChooser choose_file_;
};

}  // namespace kx
