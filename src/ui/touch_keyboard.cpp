#include "ui/touch_keyboard.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "platform/on_screen_keyboard.h"

namespace kx {

namespace {

class FocusOpensKeyboard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) (void)show_osk();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

bool bind_field(QWidget& field) {
    if (!osk_available() || !touch_screen()) return false;
    field.installEventFilter(new FocusOpensKeyboard(&field));
    return true;
}

}  // namespace kx
