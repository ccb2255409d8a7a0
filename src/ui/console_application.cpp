#include "ui/console_application.h"

#include <cctype>
#include <exception>
#include <string>

#include "core/base/diagnostic_log.h"

namespace kx {

namespace {

std::string _trim_right(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

ConsoleApplication::ConsoleApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The installed menu entry's name: Wayland desktops match a window to its entry, and so to its
    // icon, by this name.
    setDesktopFileName("com.olkavent.kelmorathix");
}

bool ConsoleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        const std::string where = receiver ? receiver->metaObject()->className() : "unknown receiver";
        diagnostic_log("Tk callback error: " + _trim_right(std::string(error.what()) + " (in " + where + ")"));
    } catch (...) {
        diagnostic_log("Tk callback error: unknown exception");
    }
    return false;
}

}  // namespace kx
