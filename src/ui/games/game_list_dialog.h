#pragma once
// The game list of OPEN for a PGN file of many games: number, White, Black, Result, Date and Event of
// each game, filled while a worker reads the file (a progress bar under the list until it is done), a
// field that keeps the games of one player, OPEN GAME (also Return or a double click on a row) and
// CANCEL. The form shows itself once the file proves to hold two games or more, or when reading takes
// a moment; a file of one game chooses it, and of none closes the form, without ever showing it.
//
// User-interface thread only; `ask_game_from_list` waits in a nested event loop.

#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>

#include "ui/console_form.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace kx {

class GameListModel;
class PgnIndex;

inline constexpr const char* GAME_LIST_TITLE = "CHOOSE A GAME";
inline constexpr const char* OPEN_GAME_KEY = "OPEN GAME";

class GameListDialog : public ConsoleForm {
    Q_OBJECT
public:
    GameListDialog(QWidget* parent, const std::filesystem::path& file, std::shared_ptr<const PgnIndex> index);

    // The game chosen (0 is the file's first), once the form is finished and accepted.
    [[nodiscard]] std::optional<std::size_t> chosen() const { return chosen_; }

    [[nodiscard]] QTableView* table() const { return table_; }
    [[nodiscard]] QLineEdit* player_filter() const { return filter_; }
    [[nodiscard]] QProgressBar* progress_bar() const { return progress_; }
    [[nodiscard]] GameListModel* model() const { return model_; }

private:
    void _tick();
    void _open_selected();
    void _show_count();

    std::shared_ptr<const PgnIndex> index_;
    GameListModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* count_ = nullptr;
    QTimer ticker_;
    int waited_ms_ = 0;
    std::optional<std::size_t> chosen_;
};

// Runs the form over `parent`: the game chosen, or nothing when it was cancelled or the file holds
// no game.
[[nodiscard]] std::optional<std::size_t> ask_game_from_list(QWidget* parent, const std::filesystem::path& file,
                                                            std::shared_ptr<const PgnIndex> index);

}  // namespace kx
