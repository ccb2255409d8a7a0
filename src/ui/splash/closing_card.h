#pragma once
// The closing card: SYSTEM SHUTDOWN with its closing lines appearing one by one; after
// CLOSING_SECONDS, or at a key or click, `finished` is emitted once.
//
// User-interface thread only.

#include <QTimer>

#include "ui/splash/power_card.h"

namespace kx {

class ClosingCard : public PowerCard {
    Q_OBJECT
public:
    ClosingCard(QWidget* parent, const QuellonPalette& palette);
    ~ClosingCard() override;

    [[nodiscard]] bool done() const { return done_; }
    void finish();

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer line_timer_;
    QTimer finish_timer_;
    bool done_ = false;
};

}  // namespace kx
