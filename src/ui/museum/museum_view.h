#pragma once
// The museum on the console: the HISTORY key shows or hides the museum screen at the board's left,
// where it takes the free margin so the board stays where it stood. The database is read on a worker
// started with the view, so start-up never waits for it; the first HISTORY may.
//
// User-interface thread only (the worker touches nothing but the history until it is joined). The
// session and the widgets must outlive the view.

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>

#include "core/museum/history.h"
#include "render/push_button_art.h"

namespace kx {

class GameSession;
class HistoryScreen;
struct ConsoleWidgets;

class MuseumView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> redraw_board;
        std::function<double()> scale;
        std::function<CaptionFont()> caption_font;
    };
    MuseumView(GameSession& session, ConsoleWidgets& ui, Hooks hooks,
               std::filesystem::path database = delivered_history_path());
    ~MuseumView() override;

    // HISTORY: hides the screen when it is on view, else shows it on the computer in the machine.
    void open_history();
    void close_history();
    // After the console was rebuilt (a scheme or board-view change): a screen that was open opens
    // again in the new console, on the page it showed.
    void console_built();
    [[nodiscard]] bool history_screen_shown() const;
    // The index, read on first use (waits for the worker).
    [[nodiscard]] History& history_database();
    [[nodiscard]] HistoryScreen* screen() const;

private:
    void _place_board(bool museum_shown);
    void _make_screen(QWidget& area);

    GameSession& session_;
    ConsoleWidgets& ui_;
    Hooks hooks_;
    std::unique_ptr<History> history_;
    std::future<void> loading_;
    QPointer<HistoryScreen> screen_;
};

}  // namespace kx
