#pragma once
// The card the console shows while it powers up (the splash) or down (the closing card): the bezel
// with the product's lettering, a sequence of check lines that appear one by one, and the maker's
// logo. The splash card also carries the replayed board behind its lettering and a prompt. This widget
// only paints; SplashCard and ClosingCard drive it.
//
// User-interface thread only.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct QuellonPalette;

enum class CardKind { splash, closing };

// The maker's logo at `width` (Lanczos, height in proportion, at least 1); null without the file, the
// failure logged as "logo not loaded: ...".
[[nodiscard]] QImage logo_photo(int width);

// A key press or a first-button click on a widget: what ends either card.
[[nodiscard]] bool is_card_ending_input(const QObject* watched, const QEvent* event);

class PowerCard : public QWidget {
    Q_OBJECT
public:
    PowerCard(QWidget* parent, CardKind kind, const QuellonPalette& palette);

    [[nodiscard]] CardKind kind() const { return kind_; }
    [[nodiscard]] int lines_shown() const { return lines_shown_; }
    [[nodiscard]] const std::vector<std::string_view>& lines() const { return lines_; }
    // The drawing area inside the bezel's margins.
    [[nodiscard]] QRect canvas_rect() const;
    [[nodiscard]] QSize canvas_size() const { return canvas_rect().size(); }
    // Where the logo's bottom centre stands on the canvas; nothing drawn before the first layout.
    [[nodiscard]] QPoint logo_anchor() const { return logo_anchor_; }
    [[nodiscard]] bool has_logo() const { return !logo_.isNull(); }

protected:
    [[nodiscard]] const QuellonPalette& card_palette() const { return palette_; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void show_line(int count);
    void set_backdrop(QImage frame);

private:
    void _place_logo();

    static constexpr int LOGO_POLL_MS = 20;
    CardKind kind_;
    const QuellonPalette& palette_;
    std::vector<std::string_view> lines_;
    int lines_shown_ = 0;
    QImage backdrop_;
    QImage logo_;
    std::future<QImage> logo_loading_;
    QTimer logo_poll_;
    QPoint logo_anchor_;
    bool logo_placed_ = false;
};

}  // namespace kx
