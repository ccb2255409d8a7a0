#include "ui/splash/power_cards_view.h"

#include <QMainWindow>
#include <QTimer>
#include <exception>

#include "core/base/diagnostic_log.h"
#include "render/palette.h"
#include "ui/splash/closing_card.h"
#include "ui/splash/splash_card.h"
#include "ui/splash/splash_music_player.h"

namespace kx {

PowerCardsView::PowerCardsView(QMainWindow& window, PieceTheme* pieces)
    : window_(window), pieces_(pieces), music_(std::make_unique<SplashMusic>()) {}

PowerCardsView::~PowerCardsView() = default;

void PowerCardsView::show_splash(std::function<void()> dismissed) {
    auto* card = new SplashCard(&window_, kx::palette(), pieces_);
    splash_ = card;
    window_.setCentralWidget(card);
    card->setFocus();
    connect(card, &SplashCard::dismissed, this, [this, card, dismissed = std::move(dismissed)] {
        stop_music();
        window_.takeCentralWidget();
        card->deleteLater();
        dismissed();
    });
    // The music is composed and its device opened after the first frame, which must not wait for it.
    QTimer::singleShot(0, this, [this] {
        if (!splash_up()) return;
        if (music_->start())
            diagnostic_log("splash music started");
        else
            diagnostic_log("splash music not started (" + music_->failure() + ")");
    });
}

SplashCard* PowerCardsView::splash() const { return splash_.data(); }

ClosingCard* PowerCardsView::closing() const { return closing_.data(); }

bool PowerCardsView::splash_up() const { return splash_ && !splash_->ended(); }

void PowerCardsView::dismiss_splash() {
    if (splash_) splash_->dismiss();
}

void PowerCardsView::stop_music() { music_->stop(); }

bool PowerCardsView::show_closing(std::function<void()> finished) {
    if (splash_up() || closing_) return false;
    try {
        // Kept, hidden, in the window: the views still point into it until the window goes.
        if (QWidget* shell = window_.takeCentralWidget()) {
            shell->setParent(&window_);
            shell->hide();
        }
        auto* card = new ClosingCard(&window_, kx::palette());
        closing_ = card;
        window_.setCentralWidget(card);
        card->setFocus();
        connect(card, &ClosingCard::finished, this, std::move(finished));
        return true;
    } catch (const std::exception& error) {
        diagnostic_log(std::string("closing screen not shown: ") + error.what());
        return false;
    }
}

bool PowerCardsView::closing_up() const { return closing_ && !closing_->done(); }

}  // namespace kx
