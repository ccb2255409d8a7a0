#pragma once
// The electronic board on the console: it makes the board bridge at start-up in the saved mode, runs
// its poll every POLL_MS while the bridge wants it, applies what a move from the board did to the
// game, and holds the E-BOARD setting and the diagnostics dialog of OPTIONS.
//
// User-interface thread only. The session must outlive it.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/app_config.h"
#include "core/electronic_board/board_bridge.h"

class QWidget;

namespace kx {

class BoardDiagnosticsDialog;
class GameSession;

class ElectronicBoardView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Draws what the session reports (a move or a takeback from the board, a status line).
        std::function<void()> apply_session_events;
        // One redraw of the engine display at the next idle moment.
        std::function<void()> redraw_display;
    };
    // Without a package, or when the bridge fails, the console runs without electronic boards.
    ElectronicBoardView(QWidget* window, GameSession& session, std::optional<std::filesystem::path> settings_path,
                        const std::filesystem::path& user_data_dir, BoardPackageAccess package, const Json& ui,
                        Hooks hooks);
    ~ElectronicBoardView() override;

    // A bridge exists and has a board manager.
    [[nodiscard]] bool available() const;
    [[nodiscard]] BoardBridge* bridge() const { return bridge_.get(); }
    [[nodiscard]] std::string mode() const;
    [[nodiscard]] std::string state_text() const;
    [[nodiscard]] std::optional<std::string> header_row(int width) const;

    // E-BOARD under OPTIONS: "OFF" (any letter case) or else "AUTO", saved.
    void set_electronic_board(const std::string& mode);
    void open_board_diagnostics();
    [[nodiscard]] BoardDiagnosticsDialog* diagnostics_dialog() const;
    // Before the window goes.
    void stop();

private:
    void _follow_mode();
    void _poll();

    QWidget* window_;
    GameSession& session_;
    std::optional<std::filesystem::path> settings_path_;
    Hooks hooks_;
    std::unique_ptr<BoardBridge> bridge_;
    QTimer poll_timer_;
    QPointer<BoardDiagnosticsDialog> dialog_;
};

}  // namespace kx
