/*
 * Owns the board bridge and connects it to the console: it polls the bridge on a timer and passes
 * news on through the owner's hooks. The timer runs only while the bridge wants polling;
 * _follow_mode() sets it after a mode change and _poll() can stop it. If the bridge cannot be
 * created, bridge_ stays null and the queries answer as for a board that is off. The diagnostics
 * dialog borrows the bridge's pointer, so it has to be destroyed before the bridge.
 */
#include "ui/electronic_board/electronic_board_view.h"

#include <exception>

#include "core/base/diagnostic_log.h"
#include "core/console/console_options.h"
#include "core/game/game_session.h"
#include "ui/electronic_board/board_diagnostics_dialog.h"

namespace kx {

ElectronicBoardView::ElectronicBoardView(QWidget* window, GameSession& session,
                                         std::optional<std::filesystem::path> settings_path,
                                         const std::filesystem::path& user_data_dir, BoardPackageAccess package,
                                         const Json& ui, Hooks hooks)
    : window_(window), session_(session), settings_path_(std::move(settings_path)), hooks_(std::move(hooks)) {
    poll_timer_.setInterval(POLL_MS);
    connect(&poll_timer_, &QTimer::timeout, this, &ElectronicBoardView::_poll);
    try {
        bridge_ = std::make_unique<BoardBridge>(session_, std::move(package), user_data_dir, hooks_.redraw_display);
        bridge_->start(saved_electronic_board_mode(ui));
    } catch (const std::exception& error) {
        // An exception from start() arrives here with the bridge already built, so it is dropped
        // and the rest of the class sees only a null pointer.
        bridge_.reset();
        diagnostic_log(std::string("electronic board bridge failed: ") + error.what());
    }
    _follow_mode();
}

// The bridge stops its board as it goes.
ElectronicBoardView::~ElectronicBoardView() { delete dialog_.data(); }

bool ElectronicBoardView::available() const { return bridge_ && bridge_->available(); }

std::string ElectronicBoardView::mode() const { return bridge_ ? bridge_->mode() : "OFF"; }

std::string ElectronicBoardView::state_text() const { return bridge_ ? bridge_->state_text() : std::string(); }

std::optional<std::string> ElectronicBoardView::header_row(int width) const {
    return bridge_ ? bridge_->header_row(width) : std::nullopt;
}

void ElectronicBoardView::set_electronic_board(const std::string& mode) {
    const std::string chosen = board_mode(mode);
    // The choice is saved even without a bridge, so it is there for the next start.
    save_ui_setting(settings_path_, "electronic_board", chosen);
    if (bridge_) bridge_->set_mode(chosen);
    _follow_mode();
    // The announcement is made before the hooks run, so they find it in the session.
    session_.announce(chosen == "OFF" ? "ELECTRONIC BOARD OFF" : "LOOKING FOR AN ELECTRONIC BOARD");
    if (hooks_.apply_session_events) hooks_.apply_session_events();
    if (hooks_.redraw_display) hooks_.redraw_display();
    diagnostic_log("electronic board " + chosen);
}

void ElectronicBoardView::open_board_diagnostics() {
    // While a dialog is open, a second request does nothing.
    if (dialog_) return;
    QPointer<BoardDiagnosticsDialog> dialog = new BoardDiagnosticsDialog(window_, bridge_.get(), [this] {
        if (hooks_.apply_session_events) hooks_.apply_session_events();
    });
    dialog_ = dialog;
    dialog->wait();
    // If this view is destroyed during wait(), its destructor deletes the dialog. The local
    // pointer is then null and the delete does nothing, whereas dialog_ would belong to an object
    // that is gone.
    delete dialog.data();
}

BoardDiagnosticsDialog* ElectronicBoardView::diagnostics_dialog() const { return dialog_; }

void ElectronicBoardView::stop() {
    // The timer stops first, so no further tick polls a stopped bridge.
    poll_timer_.stop();
    if (bridge_) bridge_->stop();
}

void ElectronicBoardView::_follow_mode() {
    if (bridge_ && bridge_->wants_poll())
        poll_timer_.start();
    else
        poll_timer_.stop();
}

void ElectronicBoardView::_poll() {
    if (!bridge_) return;
    // Most polls find nothing: the console is drawn only after the board said something.
    if (bridge_->poll() && hooks_.apply_session_events) hooks_.apply_session_events();
    // The bridge can lose interest during a poll; after that only _follow_mode() starts the timer
    // again.
    if (!bridge_->wants_poll()) poll_timer_.stop();
}

}  // namespace kx
