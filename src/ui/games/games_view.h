#pragma once
// Games on disk: SAVE writes the game on the board as PGN that other programs read.
//
// User-interface thread only. The session must outlive the view.

#include <QObject>
#include <functional>
#include <string>

#include "ui/file_chooser.h"

class QWidget;

namespace kx {

class GameSession;

inline constexpr const char* SAVE_GAME_TITLE = "SAVE CHESS GAME";
inline constexpr const char* SAVE_ERROR_TITLE = "SAVE ERROR";

class GamesView : public QObject {
    Q_OBJECT
public:
    GamesView(QWidget* window, GameSession& session, std::function<void(const std::string&)> set_status);

    // SAVE.
    void save_game();

    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

private:
    QWidget* window_;
    GameSession& session_;
    std::function<void(const std::string&)> set_status_;
    FileChooser choose_file_;
};

}  // namespace kx
