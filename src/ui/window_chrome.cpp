#include "ui/window_chrome.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <exception>

#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"
#include "platform/title_bar.h"
#include "render/palette.h"

namespace kx {

namespace {

// The pyramid's steps, each from its first corner up to (not including) its second.
constexpr std::array<std::array<int, 4>, 6> PYRAMID_STEPS{{
    {7, 2, 9, 3}, {6, 4, 10, 5}, {5, 6, 11, 8}, {4, 9, 12, 10}, {3, 11, 13, 12}, {2, 13, 14, 14}}};

}  // namespace

std::filesystem::path icon_file(int size) {
    return assets_directory() / "icons" / ("kelmorathix_" + std::to_string(size) + ".png");
}

QImage fallback_icon_image() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(to_qcolor(WALNUT_EDGE));
    QPainter painter(&image);
    for (const auto& [x0, y0, x1, y1] : PYRAMID_STEPS) painter.fillRect(x0, y0, x1 - x0, y1 - y0, to_qcolor(GOLD));
    return image;
}

QIcon application_icon() {
    QIcon icon;
    for (int size : ICON_SIZES) {
        const QImage image(QString::fromStdString(icon_file(size).string()));
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull()) icon.addPixmap(QPixmap::fromImage(fallback_icon_image()));
    return icon;
}

void set_application_icon() { QApplication::setWindowIcon(application_icon()); }

void apply_title_bar(QWidget& window, bool log) {
    try {
        const QuellonPalette& colours = kx::palette();
        const TitleBarFlags flags =
            kx::apply_title_bar(static_cast<std::uintptr_t>(window.winId()), colorref(colours.BACKGROUND),
                                colorref(colours.MUTED), colorref(colours.BACKGROUND));
        if (log && native_title_bars() && !flags.dark)
            diagnostic_log("title bar: dark mode not available on this Windows");
    } catch (const std::exception& error) {
        if (log) diagnostic_log(std::string("title bar not styled: ") + error.what());
    }
}

void restyle_title_bars() {
    if (!native_title_bars()) return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) apply_title_bar(*window);
}

TitleBarWatcher::TitleBarWatcher(QObject* parent) : QObject(parent) {
    // Off Windows there is no title bar of ours to draw: asking every window for its native handle
    // would only cost time.
    if (native_title_bars()) qApp->installEventFilter(this);
}

bool TitleBarWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) apply_title_bar(*widget);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kx
