#pragma once
// `HistoryScreen`: the chess computer museum, a reading screen that stands at the board's left. A gold
// title, the page printed on a pale LCD glass in a dark bezel with a console scrollbar, and two rows
// of keys: BACK, CURRENT, MAKER, MUSEUM, then ▲, ▼, SOURCES, CLOSE. Lines that lead somewhere light up
// under the pointer and open their page on a click.
//
// The screen reads a loaded `History` it does not own and asks `machine` afresh for every page, so
// CURRENT follows an engine changed while it was open. A widget of the user-interface thread; the
// history must outlive it.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/museum/museum_pages.h"
#include "render/push_button_art.h"

class QTextEdit;

namespace kx {

class ConsoleScrollbar;
class PushButton;
struct QuellonPalette;

inline constexpr int MUSEUM_WIDTH = 318;  // pixels before scaling
// The room the screen leaves between itself and the board, part of its width on the canvas's row.
inline constexpr int MUSEUM_BOARD_GAP = 4;

class HistoryScreen : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        std::function<MachineInUse()> machine;
        std::function<void()> close;
        std::function<void(const std::string&)> log;
        // The console's scale for pixel sizes; fonts are given in points, which the screen's DPI scales.
        double scale = 1.0;
        CaptionFont caption_font = CAPTION_FONT;
    };
    HistoryScreen(QWidget* parent, History& history, const QuellonPalette& palette, Setup setup);

    // HISTORY pressed: an empty reading history, then the computer in the machine.
    void show_current();
    // The page and the pages behind it of a screen this one replaces (the console was rebuilt).
    void continue_from(const HistoryScreen& earlier);

    void open_current();
    void open_computer(const std::string& id);
    void open_brand(const std::string& id);
    // The maker of the page's family; the page's family's sources.
    void open_manufacturer();
    void open_index();
    void open_sources();
    void back();
    // A page up (-1) or down (+1).
    void scroll(int direction);

    [[nodiscard]] const MuseumPage& page() const { return page_; }
    [[nodiscard]] std::size_t pages_opened() const { return pages_.size(); }
    // The glass's text as printed, one line per block.
    [[nodiscard]] std::string text() const;
    [[nodiscard]] PushButton* key(const std::string& caption) const;
    [[nodiscard]] std::size_t pick_count() const { return picks_.size(); }
    // A point on a pick line's text, in the glass's viewport.
    [[nodiscard]] QPoint pick_point(std::size_t index) const;
    [[nodiscard]] int hovered_pick() const { return hovered_; }
    [[nodiscard]] QWidget* glass_viewport() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _open(const MuseumPage& page, bool push);
    void _render();
    void _update_keys();
    void _hover(int pick);
    [[nodiscard]] int _pick_at(QPoint point) const;
    // Scaled and rounded, never below 1 (0 stays 0).
    [[nodiscard]] int _px(double pixels) const;

    History& history_;
    Setup setup_;
    MuseumPage page_;
    PageHistory pages_;
    std::vector<PickLine> picks_;
    std::vector<int> pick_blocks_;  // the text block of each pick line
    int hovered_ = -1;
    QTextEdit* glass_ = nullptr;
    ConsoleScrollbar* scrollbar_ = nullptr;
    std::map<std::string, QPointer<PushButton>> keys_;
};

}  // namespace kx
