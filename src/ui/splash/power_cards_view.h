#pragma once
// The console's power-up and power-down: the splash card in the window before the console is built
// (with its music), and the closing card in the console's place while the window goes. The window's
// own content (the console's shell) is taken off for the closing card, not destroyed.
//
// User-interface thread only. The window must outlive the view.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QMainWindow;

namespace kx {

class ClosingCard;
class PieceTheme;
class SplashCard;
class SplashMusic;

class PowerCardsView : public QObject {
    Q_OBJECT
public:
    PowerCardsView(QMainWindow& window, PieceTheme* pieces);
    ~PowerCardsView() override;

    // Shows the splash card; `dismissed` runs once, after the card has gone, to build the console.
    void show_splash(std::function<void()> dismissed);
    [[nodiscard]] bool splash_up() const;
    void dismiss_splash();
    void stop_music();
    // The closing card in place of the console; `finished` runs once when it has had its time. False
    // (and nothing shown) while the splash is up or when the card cannot be built.
    bool show_closing(std::function<void()> finished);
    [[nodiscard]] bool closing_up() const;

    [[nodiscard]] SplashCard* splash() const;
    [[nodiscard]] ClosingCard* closing() const;

private:
    QMainWindow& window_;
    PieceTheme* pieces_;
    std::unique_ptr<SplashMusic> music_;
    QPointer<SplashCard> splash_;
    QPointer<ClosingCard> closing_;
};

}  // namespace kx
