#pragma once
// The program's QApplication: an error escaping an event handler is logged and the program goes on.

#include <QApplication>

namespace kx {

class ConsoleApplication : public QApplication {
    Q_OBJECT
public:
    ConsoleApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kx
