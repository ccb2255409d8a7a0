#pragma once
// The splash card: the power-up card with its SYSTEM CHECK lines appearing one by one and the famous
// games replayed on the leaning board behind them, 25 frames a second. Any key or first-button click
// anywhere in the program, or SPLASH_MAX_SECONDS, ends it; `dismissed` is emitted once and the card
// stops drawing. A frame that fails to render stops the board (logged), the card stays.
//
// User-interface thread only.

#include <QTimer>
#include <memory>

#include "core/shell/power_cards.h"
#include "ui/splash/power_card.h"

namespace kx {

class PieceTheme;
class SplashGame;

class SplashCard : public PowerCard {
    Q_OBJECT
public:
    // `pieces` may be null: the board then shows discs. `max_ms` is how long the card stays at most.
    SplashCard(QWidget* parent, const QuellonPalette& palette, PieceTheme* pieces,
               int max_ms = SPLASH_MAX_SECONDS * 1000);
    ~SplashCard() override;

    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] bool animating() const { return frame_timer_.isActive(); }
    [[nodiscard]] const SplashGame& game() const { return *game_; }
    void dismiss();

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _step();

    std::unique_ptr<SplashGame> game_;
    QTimer frame_timer_;
    QTimer line_timer_;
    QTimer max_timer_;
    bool ended_ = false;
};

}  // namespace kx
