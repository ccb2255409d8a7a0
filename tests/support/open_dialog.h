#pragma once
// Answers a modal dialog from inside its nested wait: `when_open<T>(act)` runs `act` on the visible
// top-level window of type T as soon as the event loop turns, and fails the test when none is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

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

}  // namespace kx::testing
