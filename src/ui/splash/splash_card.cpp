#include "ui/splash/splash_card.h"

#include <QApplication>
#include <algorithm>
#include <exception>

#include "core/base/diagnostic_log.h"
#include "core/shell/power_cards.h"
#include "render/palette.h"
#include "render/splash_board.h"

namespace kx {

SplashCard::SplashCard(QWidget* parent, const QuellonPalette& palette, PieceTheme* pieces, int max_ms)
    : PowerCard(parent, CardKind::splash, palette),
      game_(std::make_unique<SplashGame>(pieces, to_qcolor(palette.BOARD_LIGHT), to_qcolor(palette.BOARD_DARK),
                                         to_qcolor(palette.BRONZE_DARK))) {
    frame_timer_.setSingleShot(true);
    connect(&frame_timer_, &QTimer::timeout, this, &SplashCard::_step);
    line_timer_.setSingleShot(true);
    connect(&line_timer_, &QTimer::timeout, this, [this] {
        show_line(lines_shown() + 1);
        if (lines_shown() < static_cast<int>(lines().size())) line_timer_.start(SPLASH_LINE_STEP_MS);
    });
    line_timer_.start(SPLASH_FIRST_LINE_MS);
    max_timer_.setSingleShot(true);
    connect(&max_timer_, &QTimer::timeout, this, &SplashCard::dismiss);
    max_timer_.start(max_ms);
    qApp->installEventFilter(this);
}

SplashCard::~SplashCard() { qApp->removeEventFilter(this); }

void SplashCard::dismiss() {
    if (ended_) return;
    ended_ = true;
    frame_timer_.stop();
    line_timer_.stop();
    max_timer_.stop();
    qApp->removeEventFilter(this);
    emit dismissed();
}

bool SplashCard::eventFilter(QObject* watched, QEvent* event) {
    if (!ended_ && is_card_ending_input(watched, event)) {
        dismiss();
        return true;
    }
    return PowerCard::eventFilter(watched, event);
}

void SplashCard::resizeEvent(QResizeEvent* event) {
    PowerCard::resizeEvent(event);
    // The first board frame comes one frame time after the card, which must not wait for it.
    if (!ended_ && !frame_timer_.isActive()) frame_timer_.start(SPLASH_FRAME_MS);
}

void SplashCard::_step() {
    if (ended_) return;
    try {
        const QSize canvas = canvas_size();
        set_backdrop(game_->render(std::max(SPLASH_MIN_FRAME_WIDTH, canvas.width()),
                                   std::max(SPLASH_MIN_FRAME_HEIGHT, canvas.height()), to_qcolor(card_palette().BEZEL)));
        game_->advance();
    } catch (const std::exception& error) {
        diagnostic_log(std::string("splash board stopped: ") + error.what());
        return;
    }
    frame_timer_.start(SPLASH_FRAME_MS);
}

}  // namespace kx
