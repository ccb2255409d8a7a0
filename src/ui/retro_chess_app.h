#pragma once
// The application controller: owns the main window and, as the console grows, the game, the
// engine and the clocks. Call only on the user-interface thread.

#include <QMainWindow>

namespace kx {

inline constexpr int MIN_WINDOW_WIDTH = 900;
inline constexpr int MIN_WINDOW_HEIGHT = 560;

class RetroChessApp : public QMainWindow {
    Q_OBJECT
public:
    explicit RetroChessApp(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _close_application();
};

}  // namespace kx
