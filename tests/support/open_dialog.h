#pragma once
// Answers a modal dialog from inside its nested wait: `when_open<T>(act)` runs `act` on the visible
// top-level window of type T as soon as the event loop turns, and fails the test when none is open;
// `when_shown<T>` waits for one to open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kx::testing {

template <class Dialog>
void when_open(std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " is open";
    });
}

// As `when_open`, for a dialog that opens later (after a worker's outcome): looks every 20 ms.
template <class Dialog>
void when_shown(std::function<void(Dialog&)> act, int limit_ms = 60000) {
    auto* looker = new QTimer;
    looker->setInterval(20);
    auto waited = std::make_shared<int>(0);
    QObject::connect(looker, &QTimer::timeout, [looker, act, waited, limit_ms] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                looker->stop();
                looker->deleteLater();
                act(*dialog);
                return;
            }
        if ((*waited += 20) < limit_ms) return;
        looker->stop();
        looker->deleteLater();
        ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " opened";
    });
    looker->start();
}

}  // namespace kx::testing
