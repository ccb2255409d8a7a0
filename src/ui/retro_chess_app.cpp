#include "ui/retro_chess_app.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "core/diagnostic_log.h"

namespace kx {

RetroChessApp::RetroChessApp(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("KELMORATHIX 3100");
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_height = screen ? screen->geometry().height() : 800;
    resize(1100, std::min(680, std::max(560, screen_height - 140)));
    setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
}

void RetroChessApp::closeEvent(QCloseEvent* event) {
    _close_application();
    event->accept();
}

void RetroChessApp::_close_application() {
    diagnostic_log("close requested");
    diagnostic_log("window destroyed");
}

}  // namespace kx
