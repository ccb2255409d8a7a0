#include "ui/games/games_view.h"

#include <stdexcept>

#include "core/base/atomic_file.h"
#include "core/base/text_helpers.h"
#include "core/game/game_pgn.h"
#include "core/game/game_session.h"
#include "ui/console_dialog.h"

namespace kx {

namespace {

std::string _pgn_filters() { return "Portable Game Notation (*.pgn);;" + all_files_filter(); }

}  // namespace

GamesView::GamesView(QWidget* window, GameSession& session, std::function<void(const std::string&)> set_status)
    : window_(window),
      session_(session),
      set_status_(std::move(set_status)),
      choose_file_([window](const FileQuestion& question) { return ask_file(window, question); }) {}

void GamesView::save_game() {
    const auto file = choose_file_({SAVE_GAME_TITLE, _pgn_filters(), true, "pgn"});
    if (!file) return;
    std::string text;
    try {
        text = game_pgn_text({session_.game(), session_.game_headers(), pgn_time_control(session_.clock().spec()),
                              session_.user_side()});
    } catch (const std::invalid_argument& error) {
        (void)show_error(SAVE_ERROR_TITLE, error.what(), window_);
        return;
    }
    // Written through a twin: a failed write never leaves half a game where a whole one was.
    if (!write_file_atomically(*file, text)) {
        (void)show_error(SAVE_ERROR_TITLE, "The game could not be written to " + file->string() + ".", window_);
        return;
    }
    if (set_status_) set_status_("GAME SAVED: " + ascii_upper(file->filename().string()));
}

}  // namespace kx
