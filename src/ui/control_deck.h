#pragma once
// The control deck: the console's long keys and the maker's logo.
//
// STANDARD view: the deck spans the window below the board and panel, the deck strip across its top;
// the keys stand in as few and as low rows as the width allows (core/deck_flow), the logo at the right
// beside the last row or rows. Every size change of the deck or of a key asks for one relayout at idle
// time; the rows are rebuilt only when the arrangement changed.
// MAXIMIZED view: the keys sit in a keypad plate of five columns, the logo in its lower right corner.
//
// Hovering over or clicking the logo shows the support key "BUY US A COFFEE" on a greyed copy of the
// logo; it opens the address of the setting "ui"/"support_url" (http and https only).
//
// The deck takes ownership of the keys it is given (they become its children); the caller keeps
// plain pointers to the ones it changes. Its height follows its rows: give it a fixed vertical size
// policy (the default here) and it asks its parent for the height it needs. User-interface thread only.

#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/app_config.h"
#include "core/console/deck_flow.h"
#include "render/brand_logo.h"
#include "render/push_button_art.h"

class QLabel;

namespace kx {

class PushButton;

inline constexpr int CLUSTER_GAP = 12;
inline constexpr int KEY_RIGHT_GAP = 3;
inline constexpr int KEY_CAPTION_WIDTH = 8;
inline constexpr int KEYPAD_COLUMNS = 5;
inline constexpr int LOGO_GAP_LEFT = 20;
inline constexpr int LOGO_GAP_RIGHT = 8;
inline constexpr int LOGO_HEIGHT = 65;         // on the deck, in pixels at 96 dots per inch
inline constexpr int KEYPAD_LOGO_HEIGHT = 56;  // in the keypad plate
inline constexpr int DECK_MARGIN_X = 8;
inline constexpr int DECK_MARGIN_Y = 7;
inline constexpr int DECK_STRIP_HEIGHT = 14;
inline constexpr int SUPPORT_KEY_HIDE_MS = 400;
inline constexpr std::string_view SUPPORT_KEY_CAPTION = "BUY US A COFFEE";
inline constexpr int SUPPORT_KEY_CAPTION_WIDTH = 9;
// Opened while the settings file names no support page of its own.
inline constexpr std::string_view SUPPORT_URL_PLACEHOLDER = "https://kelmorathix.example/support";

// A key in deck order with its gaps: CLUSTER_GAP left of a cluster's first key, KEY_RIGHT_GAP right of
// every key but the last.
struct DeckKey {
    PushButton* key = nullptr;
    int left_gap = 0;
    int right_gap = KEY_RIGHT_GAP;
};

struct ControlDeckSetup {
    bool keypad = false;                      // the MAXIMIZED view's keypad plate
    std::string deck_colour;                  // DECK in the STANDARD view, BAY in the MAXIMIZED view
    std::string fascia_colour;                // PANEL: the deck strip's upper rows lean towards it
    CaptionFont caption_font = CAPTION_FONT;  // of the support key, as of the deck's keys
    double dpi_scale = 1.0;                   // the screen's pixels per point x 72 / 96
    std::filesystem::path logo_file = brand_logo_path();
    std::optional<std::filesystem::path> settings_path;  // where "ui"/"support_url" is read
};

// The support page to open for the settings `config`: its "ui"/"support_url" when that is an http or
// https address, the placeholder when the setting is missing, nothing for any other value.
[[nodiscard]] std::optional<std::string> support_page_address(const Json& config);

class ControlDeck : public QWidget {
    Q_OBJECT
public:
    // Lays the keys out at once: in rows (one row beside the logo until the deck has a width) or in
    // the keypad plate.
    ControlDeck(QWidget* parent, ControlDeckSetup setup, std::vector<DeckKey> keys);
    ~ControlDeck() override;

    // Why the logo is not shown (the caller logs "brand logo not shown: " with it); empty with a logo.
    [[nodiscard]] const std::string& logo_error() const { return logo_error_; }
    [[nodiscard]] bool has_logo() const { return logo_label_ != nullptr; }
    [[nodiscard]] const DeckLayout& layout() const { return layout_; }
    [[nodiscard]] bool reflow_pending() const { return reflow_pending_; }
    [[nodiscard]] QLabel* logo_label() const { return logo_label_; }
    [[nodiscard]] PushButton* support_key() const { return support_key_; }
    [[nodiscard]] bool support_key_shown() const;

    // Lays the rows out anew for the deck's width if the arrangement changed (STANDARD view only).
    void _reflow_control_rows();
    // One reflow at idle time, however often it is asked for before then.
    void _schedule_control_reflow();

    void _show_support_key();
    // Hides the support key in 400 ms, replacing a hide already queued.
    void _schedule_support_key_hide();
    // Hides the key unless the pointer is over the logo or the key.
    void _hide_support_key();
    void open_support_page();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    // The number of rows or the logo's size changed after the first layout: the window may need a fit.
    void window_fit_wanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _grid_keypad_plate();
    [[nodiscard]] FlowGroup _flow_items() const;
    [[nodiscard]] std::vector<int> _key_heights() const;
    [[nodiscard]] int _row_width(const std::vector<int>& row) const;
    [[nodiscard]] int _row_height(const std::vector<int>& row) const;
    [[nodiscard]] int _content_height() const;
    [[nodiscard]] QSize _logo_size() const;
    void _place_row(const std::vector<int>& row, int left, int width, int top, int height);
    void _place_widgets();
    void _place_keypad();
    void _show_logo_image();

    ControlDeckSetup setup_;
    std::vector<DeckKey> keys_;
    std::unique_ptr<BrandLogo> logo_;
    std::string logo_error_;
    QLabel* logo_label_ = nullptr;
    PushButton* support_key_ = nullptr;
    QTimer support_hide_;
    DeckLayout layout_;
    bool laid_out_ = false;
    bool reflow_pending_ = false;
    int keypad_spacer_ = 0;
};

}  // namespace kx
