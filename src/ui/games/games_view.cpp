/*
 * Carries out the file and replay commands on a game session: saving as PGN, opening a PGN or
 * position file, moving through a replay and playing on from a replayed position. Opening reads
 * and parses the file first, explains a failure in an error box and returns, and hands the result
 * to the session only when it is usable. After a successful open the session_changed hook runs
 * before the status text is set. Either hook may be left empty.
 */
#include "ui/games/games_view.h"

#include <stdexcept>

#include "core/base/atomic_file.h"
#include "core/base/text_helpers.h"
#include "core/chess/epd.h"
#include "core/chess/pgn_reader.h"
#include "core/game/game_pgn.h"
#include "core/game/game_session.h"
#include "core/game/pgn_collection_file.h"
#include "ui/console_dialog.h"
#include "ui/games/game_list_dialog.h"
#include "ui/games/play_from_here_dialog.h"

namespace kx {

namespace {

std::string _pgn_filters() { return "Portable Game Notation (*.pgn);;" + all_files_filter(); }

std::string _open_filters() {
    return "Games and positions (*.pgn *.fen *.epd);;Portable Game Notation (*.pgn);;Positions (FEN, EPD) (*.fen "
           "*.epd);;" +
           all_files_filter();
}

// The file's bytes, or the box saying why there are none.
std::optional<std::string> _read_or_explain(const std::filesystem::path& file, QWidget* parent) {
    try {
        return chess::read_text_file(file);
    } catch (const std::exception& error) {
        (void)show_error(OPEN_ERROR_TITLE, error.what(), parent);
        return std::nullopt;
    }
}

}  // namespace

GamesView::GamesView(QWidget* window, GameSession& session, Hooks hooks)
    : window_(window),
      session_(session),
      hooks_(std::move(hooks)),
      choose_file_([window](const FileQuestion& question) { return ask_file(window, question); }) {}

void GamesView::save_game() {
    // A cancelled question gives no file, and the command then ends without a message.
    const auto file = choose_file_({SAVE_GAME_TITLE, _pgn_filters(), true, "pgn"});
    if (!file) return;
    std::string text;
    try {
        // The whole text is made before the file is touched, so a game that cannot be written as
        // PGN leaves an existing file as it was.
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
    _status("GAME SAVED: " + ascii_upper(file->filename().string()));
}

void GamesView::_status(const std::string& text) {
    if (hooks_.set_status) hooks_.set_status(text);
}

void GamesView::_session_changed() {
    if (hooks_.session_changed) hooks_.session_changed();
}

// ---- OPEN ----

void GamesView::open_game() {
    const auto file = choose_file_({OPEN_GAME_TITLE, _open_filters(), false, {}});
    if (file) open_file(*file);
}

void GamesView::open_file(const std::filesystem::path& file) {
    // Only the extension decides, in any letter case: GAME.FEN is read as a position, while a file
    // with another extension or none is taken for PGN.
    const std::string extension = ascii_lower(file.extension().string());
    if (extension == ".fen" || extension == ".epd") {
        open_position_file(file);
        return;
    }
    _open_pgn(file);
}

// A file of many games is listed by a worker while the list shows; only the chosen game is read whole.
void GamesView::_open_pgn(const std::filesystem::path& file) {
    // Shared because the list dialog holds the index too, while the job fills it. It also outlives
    // the block below, where its size, error and spans are still needed.
    auto index = std::make_shared<PgnIndex>();
    std::optional<std::size_t> choice;
    bool read_whole = false;  // before the job goes, which stops the reading of a cancelled list
    {
        const PgnIndexJob job(file, index);
        choice = ask_game_from_list(window_, file, index);
        read_whole = index->finished();
    }
    if (!choice) {
        // No choice has two causes. If the reading was cut short, or the file was read through and
        // holds, say, 5 games, the user cancelled and sees no box. Only a file read to its end
        // with 0 games is explained, by the index's own error where it has one.
        if (!read_whole || index->size() > 0) return;  // cancelled
        (void)show_error(OPEN_ERROR_TITLE, index->error().value_or(NO_PGN_GAME_TEXT), window_);
        return;
    }
    std::optional<chess::PgnGame> game;
    try {
        // The index only says where the game lies, so the file is read a second time here and can
        // fail even though the listing succeeded, for instance when it was deleted in between.
        game = read_indexed_game(file, index->span(*choice));
    } catch (const std::exception& error) {
        (void)show_error(OPEN_ERROR_TITLE, error.what(), window_);
        return;
    }
    // Text without a tag or a move is no game, even where the reader made one of it.
    if (!game || (game->tags.empty() && game->moves.empty())) {
        (void)show_error(OPEN_ERROR_TITLE, NO_PGN_GAME_TEXT, window_);
        return;
    }
    // The first change to the session: each return above leaves the game in progress as it was.
    session_.load_game(*game);
    _session_changed();
    _status("GAME OPENED: " + ascii_upper(file.filename().string()));
}

void GamesView::open_position_file(const std::filesystem::path& file) {
    const std::optional<std::string> text = _read_or_explain(file, window_);
    if (!text) return;
    const auto position = chess::parse_position_text(*text);
    if (!position) {
        (void)show_error(OPEN_ERROR_TITLE, position.error, window_);
        return;
    }
    // The answer is the reason for a refusal, and empty on success. A position can therefore parse
    // well and still be turned down here, in which case neither hook is called.
    if (const auto refusal = session_.start_from_position(*position.value)) {
        (void)show_error("POSITION", *refusal, window_);
        return;
    }
    _session_changed();
    _status("POSITION OPENED: " + ascii_upper(file.filename().string()));
}

// ---- Replay ----

void GamesView::step_replay(int delta) {
    session_.step_replay(delta);
    _session_changed();
}

void GamesView::jump_replay(std::optional<int> position) {
    session_.jump_replay(position);
    _session_changed();
}

void GamesView::open_play_from_here() {
    // Without a replayed position there is nothing to play on from, so no dialog opens.
    if (!session_.replay_position()) return;
    // A copy of the present settings for the dialog to start from; the session itself changes only
    // after the user has accepted.
    PlayFromHereSetup setup;
    setup.user_side = session_.user_side();
    setup.quellon = session_.engine().is_quellon;
    setup.level = session_.engine_control().level;
    setup.engine_control_text = session_.engine_control_text();
    setup.time_control = session_.clock().label();
    setup.custom = session_.custom_time_control();
    const auto choice = ask_play_from_here(window_, setup);
    // The replay is tested again because events handled while the dialog was open may have ended
    // it.
    if (!choice || !session_.replay_position()) return;
    // The level is applied only if the engine was flagged as quellon when the dialog was set up;
    // for other engines the chosen level is ignored.
    if (setup.quellon) session_.set_level(choice->level);
    // The custom control is stored before a time control is selected, and play_from_here comes
    // last so that play starts with all the settings in place.
    if (choice->custom) session_.set_custom_time_control(choice->custom);
    session_.set_time_control(choice->time_control);
    session_.play_from_here(choice->side);
    _session_changed();
}

}  // namespace kx
