#include "ui/setup/setup_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

#include "core/base/text_helpers.h"
#include "core/chess/pgn_reader.h"
#include "core/console/setup_palette_layout.h"
#include "core/game/game_session.h"
#include "ui/console_dialog.h"
#include "ui/setup/position_setup_window.h"

namespace kx {

namespace {

QRect _screen_box() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

std::string _first_line(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

SetupView::SetupView(QWidget* window, GameSession& session, PieceTheme& pieces, Hooks hooks)
    : window_(window),
      session_(session),
      pieces_(pieces),
      hooks_(std::move(hooks)),
      setup_(session),
      choose_file_([window](const FileQuestion& question) { return ask_file(window, question); }) {}

SetupView::~SetupView() { delete palette_.data(); }

PositionSetupWindow* SetupView::palette() const { return palette_; }

void SetupView::_changed() {
    if (hooks_.session_changed) hooks_.session_changed();
}

void SetupView::_edit(const std::function<void()>& change) {
    change();
    _changed();
}

// ---- Entering and the window ----

void SetupView::enter_setup_mode() {
    _edit([this] { setup_.enter(); });
    _open_palette();
}

void SetupView::_open_palette() {
    if (palette_) {
        palette_->raise();
        return;
    }
    const QRect screen = _screen_box();
    SetupWindowContent content;
    content.human_side = setup_.human_side();
    content.engine_label = session_.engine_label();
    content.quellon = session_.engine().is_quellon;
    content.own_pace = session_.engine().own_pace();
    content.control = session_.engine_control();
    content.time_control = session_.clock().label();
    content.custom = session_.custom_time_control();
    content.sizes = setup_palette_sizes(screen.height());
    content.height_limit = setup_palette_height_limit(screen.height());

    SetupWindowCommands commands;
    commands.choose_piece = [this](chess::Piece piece) { _edit([this, piece] { setup_.select_piece(piece); }); };
    commands.erase = [this] { _edit([this] { setup_.select_erase(); }); };
    commands.clear_board = [this] { _edit([this] { setup_.clear_board(); }); };
    commands.start_position = [this] { _edit([this] { setup_.restore_start_position(); }); };
    commands.paste = [this] { paste_position(); };
    commands.set_fen = [this] { apply_fen_field(); };
    commands.copy_fen = [this] { copy_fen(); };
    commands.load_file = [this] { load_position_file(); };
    commands.castling = [this](chess::Color colour, bool king_side, bool on) {
        _edit([&] { setup_.set_castling(colour, king_side, on); });
    };
    commands.turn = [this](chess::Color side) { _edit([&] { setup_.set_turn(side); }); };
    commands.human_side = [this](chess::Color side) { _edit([&] { setup_.set_human_side(side); }); };
    commands.level = [this](const std::string& level) { _edit([&] { session_.set_level(level); }); };
    commands.start = [this] { commit_setup(); };
    commands.cancel = [this] { cancel_setup(); };
    palette_ = new PositionSetupWindow(window_, pieces_, std::move(content), std::move(commands));
    palette_->show_board(setup_.board());
    palette_->present_tool_window(_palette_place());
    // Shown, the window has its final size (fonts and styles are applied then); keep it on the screen.
    palette_->move(_palette_place());
}

QPoint SetupView::_palette_place() const {
    const QRect screen = _screen_box();
    std::optional<WindowGeometry> board;
    if (hooks_.board_box)
        if (const auto box = hooks_.board_box()) board = WindowGeometry{box->width(), box->height(), box->x(), box->y()};
    const QPoint corner = window_->window()->frameGeometry().topLeft();
    const QSize size = palette_->isVisible() ? palette_->frameGeometry().size() : palette_->sizeHint();
    const ScreenPoint place = setup_palette_position(board, {corner.x(), corner.y()}, {size.width(), size.height()},
                                                     {screen.width(), screen.height()});
    return {place.x, place.y};
}

void SetupView::_close_palette() {
    if (!palette_) return;
    // Accepted: closing it here is no CANCEL.
    palette_->finish(true);
    palette_->deleteLater();
    palette_ = nullptr;
}

void SetupView::board_redrawn() {
    if (!palette_) return;
    if (!setup_.active()) {
        _close_palette();
        return;
    }
    palette_->show_board(setup_.board());
}

// ---- The board ----

void SetupView::board_pressed(chess::Square square) {
    if (active()) _edit([&] { setup_.left_press(square); });
}

void SetupView::board_released(std::optional<chess::Square> square) {
    if (active()) _edit([&] { setup_.left_release(square); });
}

void SetupView::board_right_pressed(std::optional<chess::Square> square) {
    if (active() && square) _edit([&] { setup_.right_press(*square); });
}

// ---- Positions ----

void SetupView::apply_fen_field() {
    if (!palette_) return;
    if (const auto error = setup_.set_position_text(palette_->fen_text(), "FEN SET")) {
        (void)show_error("FEN", *error, palette_);
        return;
    }
    _changed();
}

void SetupView::paste_position() {
    if (!palette_) return;
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    if (const auto error = setup_.set_position_text(text, "FEN FROM THE CLIPBOARD")) {
        (void)show_error(PASTE_FEN_TITLE, std::string(NO_CLIPBOARD_POSITION_TEXT) + "\n" + *error, palette_);
        return;
    }
    palette_->set_fen_text(_first_line(text));
    _changed();
}

void SetupView::copy_fen() {
    if (!palette_) return;
    const std::string fen = setup_.fen();
    QGuiApplication::clipboard()->setText(QString::fromStdString(fen));
    palette_->set_fen_text(fen);
    session_.announce("FEN COPIED TO THE CLIPBOARD");
    _changed();
}

void SetupView::load_position_file() {
    if (!palette_) return;
    const auto file = choose_file_({LOAD_POSITION_TITLE, "Positions (FEN, EPD) (*.fen *.epd *.txt);;" + all_files_filter(),
                                    false, {}});
    if (!file || !active()) return;
    std::optional<std::string> error;
    try {
        error = setup_.set_position_text(chess::read_text_file(*file), ascii_upper(file->filename().string()));
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (error) {
        (void)show_error(LOAD_POSITION_TITLE, *error, palette_);
        return;
    }
    _changed();
}

// ---- Leaving ----

void SetupView::commit_setup() {
    if (!active() || !palette_) return;
    if (!setup_.position_playable()) {
        (void)show_error(SETUP_ERROR_TITLE, std::string(SETUP_ILLEGAL_POSITION_TEXT), palette_);
        return;
    }
    const std::string clock = palette_->chosen_time_control();
    if (!session_.engine().is_quellon) {
        const EngineControl control = palette_->chosen_control(session_.engine_control());
        session_.set_engine_control(control);
        if (const auto error = clockless_game_clock_error(control.mode, clock)) {
            (void)show_error(SETUP_ERROR_TITLE, std::string(*error), palette_);
            return;
        }
    }
    if (const auto custom = palette_->chosen_custom()) session_.set_custom_time_control(custom);
    session_.set_time_control(clock);
    setup_.commit();
    _close_palette();
    _changed();
}

void SetupView::cancel_setup() {
    setup_.cancel();
    _close_palette();
    _changed();
}

}  // namespace kx
