#include "ui/splash/closing_card.h"

#include <QApplication>

#include "core/shell/power_cards.h"

namespace kx {

ClosingCard::ClosingCard(QWidget* parent, const QuellonPalette& palette)
    : PowerCard(parent, CardKind::closing, palette) {
    line_timer_.setSingleShot(true);
    connect(&line_timer_, &QTimer::timeout, this, [this] {
        show_line(lines_shown() + 1);
        if (lines_shown() < static_cast<int>(lines().size())) line_timer_.start(CLOSING_LINE_STEP_MS);
    });
    line_timer_.start(CLOSING_FIRST_LINE_MS);
    finish_timer_.setSingleShot(true);
    connect(&finish_timer_, &QTimer::timeout, this, &ClosingCard::finish);
    finish_timer_.start(static_cast<int>(CLOSING_SECONDS * 1000));
    qApp->installEventFilter(this);
}

ClosingCard::~ClosingCard() { qApp->removeEventFilter(this); }

void ClosingCard::finish() {
    if (done_) return;
    done_ = true;
    line_timer_.stop();
    finish_timer_.stop();
    qApp->removeEventFilter(this);
    emit finished();
}

bool ClosingCard::eventFilter(QObject* watched, QEvent* event) {
    if (!done_ && is_card_ending_input(watched, event)) {
        finish();
        return true;
    }
    return PowerCard::eventFilter(watched, event);
}

}  // namespace kx
