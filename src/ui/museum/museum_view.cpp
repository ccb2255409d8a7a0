/*
 * Shows and hides the museum screen beside the board and owns the history it reads. A worker
 * started by the constructor loads that history, and history_database() joins it before handing
 * the history out. Screens are made lazily and kept when hidden; one whose parent is no longer the
 * board's is replaced. Showing or hiding also passes the screen's width to the canvas through
 * _place_board().
 */
#include "ui/museum/museum_view.h"

#include <QBoxLayout>
#include <QTimer>

#include "core/base/diagnostic_log.h"
#include "core/game/game_session.h"
#include "core/museum/history_text.h"
#include "render/palette.h"
#include "ui/board_canvas.h"
#include "ui/console/console_widgets.h"
#include "ui/museum/history_screen.h"

namespace kx {

MuseumView::MuseumView(GameSession& session, ConsoleWidgets& ui, Hooks hooks, std::filesystem::path database)
    : session_(session), ui_(ui), hooks_(std::move(hooks)), history_(std::make_unique<History>(std::move(database))) {
    // The worker captures the History pointer, not the view, and history_ is declared before
    // loading_, so the object exists before the thread starts.
    loading_ = std::async(std::launch::async, [history = history_.get()] { history->load(); });
}

MuseumView::~MuseumView() {
    // The screen reads the history this view owns.
    delete screen_.data();
    // wait() rather than get(), so an exception stored by the worker is not rethrown from the
    // destructor.
    if (loading_.valid()) loading_.wait();
}

History& MuseumView::history_database() {
    // get() leaves the future invalid, so the join and the log line happen on the first call only;
    // later calls return at once.
    if (loading_.valid()) {
        loading_.get();
        const HistoryCounts counts = history_->counts();
        diagnostic_log(history_->available()
                           ? "history database read: " + history_->path().string() + " (" +
                                 std::to_string(counts.families) + " families, " + std::to_string(counts.variants) +
                                 " variants, " + std::to_string(counts.manufacturers) + " manufacturers)"
                           : "history database unavailable: " + history_->path().string() + " (" + history_->error() +
                                 ")");
    }
    return *history_;
}

HistoryScreen* MuseumView::screen() const { return screen_.data(); }

bool MuseumView::history_screen_shown() const { return screen_ && screen_->isVisible(); }

void MuseumView::open_history() {
    if (history_screen_shown()) {
        close_history();
        return;
    }
    BoardCanvas* board = ui_.board_canvas;
    if (!board) return;
    if (!screen_ || screen_->parentWidget() != board->parentWidget()) {
        delete screen_.data();
        _make_screen(*board->parentWidget());
    }
    _place_board(true);
    screen_->show();
    screen_->show_current();
}

void MuseumView::console_built() {
    // The old console is only hidden yet, so its screen still says whether it was open.
    if (!screen_ || screen_->isHidden() || !ui_.board_canvas) return;
    // _make_screen() overwrites screen_, so the old screen is held here until its pages have been
    // carried over.
    const QPointer<HistoryScreen> earlier = screen_;
    _make_screen(*ui_.board_canvas->parentWidget());
    screen_->continue_from(*earlier);
    delete earlier.data();
    _place_board(true);
    screen_->show();
}

void MuseumView::_make_screen(QWidget& area) {
    HistoryScreen::Setup setup;
    // Evaluated at each call, so the answer follows the session's engine at that moment.
    setup.machine = [this] {
        const SessionEngine& engine = session_.engine();
        return MachineInUse{emulator_id_of(engine.path, engine.own_pace()), session_.engine_label()};
    };
    setup.close = [this] { close_history(); };
    setup.log = [](const std::string& line) { diagnostic_log(line); };
    setup.scale = hooks_.scale ? hooks_.scale() : 1.0;
    if (hooks_.caption_font) setup.caption_font = hooks_.caption_font();
    screen_ = new HistoryScreen(&area, history_database(), kx::palette(), std::move(setup));
    // Inserting at the board's own index pushes the board one place right, which puts the screen
    // on its left.
    if (auto* row = qobject_cast<QBoxLayout*>(area.layout())) row->insertWidget(row->indexOf(ui_.board_canvas), screen_);
}

void MuseumView::close_history() {
    if (screen_) screen_->hide();
    _place_board(false);
}

void MuseumView::_place_board(bool museum_shown) {
    if (BoardCanvas* board = ui_.board_canvas)
        board->set_museum_width(museum_shown && screen_ ? std::optional<double>(screen_->width()) : std::nullopt);
    // A zero timer redraws after control returns to the event loop; with this view as context, the
    // call is dropped if the view is destroyed first.
    if (hooks_.redraw_board) QTimer::singleShot(0, this, [this] { hooks_.redraw_board(); });
}

}  // namespace kx
