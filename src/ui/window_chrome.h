#pragma once
// What the console asks of the window system beyond Qt: the dark title bar in the palette's colours
// on the main window and on every further top-level window as it is shown, and the program's icon
// (the six generated sizes, or a small drawn pyramid without them). The title bar does nothing
// outside Windows.
//
// User-interface thread only.

#include <QIcon>
#include <QObject>
#include <array>
#include <filesystem>

class QWidget;

namespace kx {

inline constexpr std::array<int, 6> ICON_SIZES{16, 32, 48, 64, 128, 256};

// assets/icons/kelmorathix_<size>.png
[[nodiscard]] std::filesystem::path icon_file(int size);
// Every icon file that loads; the drawn 16 x 16 pyramid when none does.
[[nodiscard]] QIcon application_icon();
// The stepped pyramid in GOLD on WALNUT_EDGE.
[[nodiscard]] QImage fallback_icon_image();
// Sets `application_icon` as every window's default icon.
void set_application_icon();

// The title bar in BACKGROUND with MUTED text and a BACKGROUND border. For the main window `log`
// writes "title bar not styled: ..." or, where Windows has no dark title bars, a line that says so.
void apply_title_bar(QWidget& window, bool log = false);
// Every window on view takes the palette's colours again (the scheme changed).
void restyle_title_bars();

// Applies the title bar to each further top-level window when it is shown.
class TitleBarWatcher : public QObject {
    Q_OBJECT
public:
    explicit TitleBarWatcher(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kx
