#include "ui/control_deck.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <numeric>

#include "core/base/diagnostic_log.h"
#include "core/base/rounding.h"
#include "render/fascia_panel.h"
#include "render/palette.h"
#include "ui/push_button.h"

namespace kx {

namespace {

constexpr int PLATE_LEFT = 4;      // the keypad plate's space at the deck's left
constexpr int KEYPAD_GAP_X = 4;    // right of every key in the plate
constexpr int KEYPAD_GAP_Y = 3;    // below every key in the plate
constexpr int KEYPAD_SPACER = 22;  // below the plate when the logo has two free columns beside it
// Distances of the logo from the deck's right and bottom edges; the deck's own margins do not
// apply to it in the plate.
constexpr int KEYPAD_LOGO_RIGHT = 2;
constexpr int KEYPAD_LOGO_BOTTOM = 4;

}  // namespace

std::optional<std::string> support_page_address(const Json& config) {
    if (!config.is_object()) return std::string(SUPPORT_URL_PLACEHOLDER);
    const auto ui = config.find("ui");
    if (ui == config.end() || !ui->is_object()) return std::string(SUPPORT_URL_PLACEHOLDER);
    const auto setting = ui->find("support_url");
    if (setting == ui->end()) return std::string(SUPPORT_URL_PLACEHOLDER);
    // A setting that is present but not a string, null included, is refused; the placeholder
    // stands in only for a missing one.
    if (!setting->is_string()) return std::nullopt;
    const std::string& address = setting->get_ref<const std::string&>();
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return std::nullopt;
    return address;
}

ControlDeck::ControlDeck(QWidget* parent, ControlDeckSetup setup, std::vector<DeckKey> keys)
    : QWidget(parent), setup_(std::move(setup)), keys_(std::move(keys)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // setParent() hides a widget, so each key needs the show() after it. The filter is how the
    // deck learns that a key has changed its size.
    for (const DeckKey& entry : keys_) {
        entry.key->setParent(this);
        entry.key->installEventFilter(this);
        entry.key->show();
    }

    auto logo = std::make_unique<BrandLogo>(setup_.logo_file);
    // logo_, logo_label_ and support_key_ are set together here or all stay null, which is why a
    // test of one of them stands for the others elsewhere.
    if (logo->available()) {
        logo_ = std::move(logo);
        logo_label_ = new QLabel(this);
        logo_label_->installEventFilter(this);
        PushButtonStyle style;
        style.background = setup_.deck_colour;
        style.disabled_colour = kx::palette().BEZEL;
        style.font = setup_.caption_font;
        style.led = false;
        style.caption_width = SUPPORT_KEY_CAPTION_WIDTH;
        style.caption_lines = 2;
        support_key_ = new PushButton(
            this, std::string(SUPPORT_KEY_CAPTION), [this] { open_support_page(); }, std::move(style));
        // Without an explicit hide() this child would appear together with the deck the first time
        // the deck is shown.
        support_key_->hide();
        support_key_->installEventFilter(this);
    } else {
        logo_error_ = logo->error();
    }

    support_hide_.setSingleShot(true);
    support_hide_.setInterval(SUPPORT_KEY_HIDE_MS);
    connect(&support_hide_, &QTimer::timeout, this, &ControlDeck::_hide_support_key);

    if (setup_.keypad) {
        _grid_keypad_plate();
    } else {
        _reflow_control_rows();
    }
}

ControlDeck::~ControlDeck() = default;

// isHidden() tells whether the key itself was hidden, so the answer stays the same while the whole
// window is out of sight; isVisible() would turn false then.
bool ControlDeck::support_key_shown() const { return support_key_ && !support_key_->isHidden(); }

// Each item carries the key's index in keys_, its width with both gaps, and whether a cluster
// starts at it. A key 60 wide with gaps of 12 and 3 counts as 75. The row helpers use the indices
// to find the keys again.
FlowGroup ControlDeck::_flow_items() const {
    FlowGroup items;
    for (size_t i = 0; i < keys_.size(); ++i) {
        const DeckKey& entry = keys_[i];
        items.push_back({static_cast<int>(i), entry.key->sizeHint().width() + entry.left_gap + entry.right_gap,
                         entry.left_gap > 0});
    }
    return items;
}

// In the order of keys_, so that a height and a flow item with the same index belong to one key.
std::vector<int> ControlDeck::_key_heights() const {
    std::vector<int> heights;
    for (const DeckKey& entry : keys_) heights.push_back(entry.key->sizeHint().height());
    return heights;
}

// The first key's left gap is dropped, while the last key's right gap counts. Two keys 60 wide,
// each with gaps of 12 and 3, give 63 + 75 = 138. _place_row() advances by the same steps; if the
// two differed, rows would no longer be centred.
int ControlDeck::_row_width(const std::vector<int>& row) const {
    int width = 0;
    for (size_t j = 0; j < row.size(); ++j) {
        const DeckKey& entry = keys_[static_cast<size_t>(row[j])];
        width += entry.key->sizeHint().width() + entry.right_gap + (j > 0 ? entry.left_gap : 0);
    }
    return width;
}

int ControlDeck::_row_height(const std::vector<int>& row) const {
    int height = 0;
    for (int unit : row) height = std::max(height, keys_[static_cast<size_t>(unit)].key->sizeHint().height());
    return height;
}

// Without a logo this is an invalid size of -1 by -1, so sums that use it belong behind a check
// for the logo.
QSize ControlDeck::_logo_size() const { return logo_ ? logo_->image().size() : QSize(); }

// The height of the rows and logo without the outer margins. Rows above the logo are stacked, and
// the block at the logo takes the larger of its rows and the logo: three rows of 30 with one
// beside a logo 65 high give 30 + 30 + 65 and two row gaps. A deck without keys still keeps the
// logo's height.
int ControlDeck::_content_height() const {
    const auto& rows = layout_.rows;
    const int count = static_cast<int>(rows.size());
    if (setup_.keypad) {
        int height = 0;
        for (const auto& row : rows) height += _row_height(row) + KEYPAD_GAP_Y;
        return height + (logo_ ? keypad_spacer_ : 0);
    }
    const int first_beside = count - layout_.beside_logo;
    int height = 0;
    for (int i = 0; i < first_beside; ++i) height += _row_height(rows[i]) + (i < count - 1 ? DECK_ROW_GAP : 0);
    if (logo_ && (layout_.beside_logo > 0 || rows.empty())) {
        int beside = 0;
        for (int i = first_beside; i < count; ++i) beside += _row_height(rows[i]) + (i < count - 1 ? DECK_ROW_GAP : 0);
        height += std::max(beside, _logo_size().height());
    }
    return height;
}

// In the row arrangement the width is that of all keys in a single row, while the height is that
// of the rows as they stand now. The height is therefore right only after layout_ has been
// updated.
QSize ControlDeck::sizeHint() const {
    if (setup_.keypad) {
        std::vector<int> columns(KEYPAD_COLUMNS, 0);
        for (size_t i = 0; i < keys_.size(); ++i)
            columns[i % KEYPAD_COLUMNS] = std::max(columns[i % KEYPAD_COLUMNS], keys_[i].key->sizeHint().width());
        int width = 2 * DECK_MARGIN_X + PLATE_LEFT;
        for (int column : columns) width += column > 0 ? column + KEYPAD_GAP_X : 0;
        return {width, 2 * DECK_MARGIN_Y + _content_height()};
    }
    std::vector<int> all(keys_.size());
    std::iota(all.begin(), all.end(), 0);
    const int logo_column = logo_ ? _logo_size().width() + LOGO_GAP_LEFT + LOGO_GAP_RIGHT : 0;
    // The strip overlaps the spacer above the keys, so the keys start a margin and a spacer down.
    return {2 * DECK_MARGIN_X + _row_width(all) + logo_column, 3 * DECK_MARGIN_Y + _content_height()};
}

// Only the widest single key limits the width, so the deck can shrink until the keys stand one to
// a row. The height still follows the current rows.
QSize ControlDeck::minimumSizeHint() const {
    int widest = 0;
    for (const DeckKey& entry : keys_)
        widest = std::max(widest, entry.key->sizeHint().width() + entry.left_gap + entry.right_gap);
    return {2 * DECK_MARGIN_X + widest, sizeHint().height()};
}

void ControlDeck::_schedule_control_reflow() {
    if (reflow_pending_) return;
    reflow_pending_ = true;
    // Bound to this deck: a request that outlives it never runs.
    QTimer::singleShot(0, this, &ControlDeck::_reflow_control_rows);
}

void ControlDeck::_reflow_control_rows() {
    reflow_pending_ = false;
    if (setup_.keypad) return;
    // Until a layout has given the deck a width, its width means nothing.
    const int available = testAttribute(Qt::WA_Resized) ? width() - 2 * DECK_MARGIN_X : 0;
    const bool logo_changed = logo_ && logo_->size_brand_logo(nearest_int(LOGO_HEIGHT * setup_.dpi_scale));
    if (logo_changed) _show_logo_image();

    const FlowGroup items = _flow_items();
    DeckLayout next = _unmeasured_deck_layout(items, logo_ != nullptr);
    if (available > 1) {
        const QSize logo = _logo_size();
        const std::optional<int> logo_column =
            logo_ ? std::optional<int>(logo.width() + LOGO_GAP_LEFT + LOGO_GAP_RIGHT) : std::nullopt;
        next = _deck_layout(items, _key_heights(), available, logo_column, logo.height());
    }
    const bool earlier = laid_out_;
    const bool rows_changed = earlier && next.rows.size() != layout_.rows.size();
    layout_ = std::move(next);
    laid_out_ = true;
    updateGeometry();
    _place_widgets();
    if (earlier && (rows_changed || logo_changed)) emit window_fit_wanted();
}

void ControlDeck::_grid_keypad_plate() {
    layout_ = {};
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (i % KEYPAD_COLUMNS == 0) layout_.rows.emplace_back();
        layout_.rows.back().push_back(static_cast<int>(i));
    }
    laid_out_ = true;
    if (logo_) {
        logo_->size_brand_logo(nearest_int(KEYPAD_LOGO_HEIGHT * setup_.dpi_scale));
        _show_logo_image();
        const int free_columns =
            layout_.rows.empty() ? KEYPAD_COLUMNS : KEYPAD_COLUMNS - static_cast<int>(layout_.rows.back().size());
        keypad_spacer_ = free_columns < 2 ? _logo_size().height() + 8 : KEYPAD_SPACER;
    }
    updateGeometry();
    _place_widgets();
}

void ControlDeck::_place_row(const std::vector<int>& row, int left, int width, int top, int height) {
    // A row of 138 in a width of 200 starts 31 in. A row wider than its space starts at the left
    // edge and runs over on the right.
    int x = left + std::max(0, (width - _row_width(row)) / 2);
    for (size_t j = 0; j < row.size(); ++j) {
        const DeckKey& entry = keys_[static_cast<size_t>(row[j])];
        const QSize size = entry.key->sizeHint();
        if (j > 0) x += entry.left_gap;
        // Keys are only moved here. Resizing them would raise the Resize event that the filter
        // answers with another reflow.
        entry.key->move(x, top + (height - size.height()) / 2);
        x += size.width() + entry.right_gap;
    }
}

void ControlDeck::_place_widgets() {
    if (setup_.keypad) {
        _place_keypad();
    } else {
        const auto& rows = layout_.rows;
        const int count = static_cast<int>(rows.size());
        const int first_beside = count - layout_.beside_logo;
        const int left = DECK_MARGIN_X, content_width = width() - 2 * DECK_MARGIN_X;
        int y = 2 * DECK_MARGIN_Y;
        for (int i = 0; i < first_beside; ++i) {
            const int height = _row_height(rows[i]);
            _place_row(rows[i], left, content_width, y, height);
            y += height + DECK_ROW_GAP;
        }
        if (logo_label_ && (layout_.beside_logo > 0 || rows.empty())) {
            const QSize logo = _logo_size();
            // The height left between the upper rows and the bottom margin. When the deck has
            // exactly its hinted height, this equals the larger of the logo and the rows beside
            // it; the logo is centred in it.
            const int cavity = height() - DECK_MARGIN_Y - y;
            logo_label_->setGeometry(width() - DECK_MARGIN_X - LOGO_GAP_RIGHT - logo.width(),
                                     y + (cavity - logo.height()) / 2, logo.width(), logo.height());
            // The rows beside the logo share what the cavity has beyond their own heights.
            int needed = 0;
            for (int i = first_beside; i < count; ++i) needed += _row_height(rows[i]);
            needed += DECK_ROW_GAP * std::max(0, layout_.beside_logo - 1);
            // One row of 30 in a cavity of 65 gets a share of 35 and is placed 17 lower, half of
            // the share above it and the rest below.
            const int share = layout_.beside_logo > 0 ? std::max(0, cavity - needed) / layout_.beside_logo : 0;
            const int side_width = content_width - logo.width() - LOGO_GAP_LEFT - LOGO_GAP_RIGHT;
            for (int i = first_beside; i < count; ++i) {
                const int height = _row_height(rows[i]);
                _place_row(rows[i], left, side_width, y + share / 2, height);
                y += height + share + DECK_ROW_GAP;
            }
        }
    }
    // This comes after the logo has been placed, because the key is centred on the label's
    // geometry.
    if (support_key_shown()) {
        const QRect logo = logo_label_->geometry();
        const QSize key = support_key_->sizeHint();
        support_key_->move(logo.x() + (logo.width() - key.width()) / 2, logo.y() + (logo.height() - key.height()) / 2);
    }
    update();
}

void ControlDeck::_place_keypad() {
    std::vector<int> column_x(KEYPAD_COLUMNS, 0);
    std::vector<int> widths(KEYPAD_COLUMNS, 0);
    // A column is as wide as its widest key in any row, so the keys of a column share one left
    // edge.
    for (size_t i = 0; i < keys_.size(); ++i)
        widths[i % KEYPAD_COLUMNS] = std::max(widths[i % KEYPAD_COLUMNS], keys_[i].key->sizeHint().width());
    int x = DECK_MARGIN_X + PLATE_LEFT;
    for (int c = 0; c < KEYPAD_COLUMNS; ++c) {
        column_x[c] = x;
        x += widths[c] + KEYPAD_GAP_X;
    }
    int y = DECK_MARGIN_Y;
    for (const auto& row : layout_.rows) {
        const int height = _row_height(row);
        for (size_t c = 0; c < row.size(); ++c) {
            PushButton* key = keys_[static_cast<size_t>(row[c])].key;
            key->move(column_x[c], y + (height - key->sizeHint().height()) / 2);
        }
        y += height + KEYPAD_GAP_Y;
    }
    if (logo_label_) {
        const QSize logo = _logo_size();
        logo_label_->setGeometry(width() - KEYPAD_LOGO_RIGHT - logo.width(),
                                 height() - KEYPAD_LOGO_BOTTOM - logo.height(), logo.width(), logo.height());
    }
}

void ControlDeck::_show_logo_image() {
    if (!logo_label_) return;
    // The support key's visibility picks the image, so callers show or hide the key before they
    // call this.
    const QImage shown = support_key_shown() ? logo_->ghost_logo_photo(support_key_->sizeHint()) : logo_->image();
    logo_label_->setPixmap(QPixmap::fromImage(shown));
    logo_label_->resize(shown.size());
}

void ControlDeck::_show_support_key() {
    // Stopped even when the key is already shown: moving from the logo onto the key raises a Leave
    // that starts the timer, and the Enter that follows has to cancel it.
    support_hide_.stop();
    if (!support_key_ || support_key_shown()) return;
    support_key_->show();
    support_key_->raise();
    // The label takes its new size first, since placing centres the key on it.
    _show_logo_image();
    _place_widgets();
}

void ControlDeck::_schedule_support_key_hide() {
    if (support_key_) support_hide_.start();
}

void ControlDeck::_hide_support_key() {
    if (!support_key_shown()) return;
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    // Nothing is queued again here; the next Leave from the logo or the key starts the timer anew.
    if (under && (under == logo_label_ || under == support_key_ || support_key_->isAncestorOf(under))) return;
    support_key_->hide();
    _show_logo_image();
}

void ControlDeck::open_support_page() {
    // The settings are read at each press, so an edited address counts without a restart.
    const std::optional<std::string> address = support_page_address(read_engine_config(setup_.settings_path));
    if (!address) {
        diagnostic_log("support page not opened: \"support_url\" is not an http or https address");
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(*address)));
}

void ControlDeck::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(setup_.deck_colour));
    if (!setup_.keypad)
        painter.drawImage(0, 0, deck_strip(width(), DECK_STRIP_HEIGHT, setup_.deck_colour, setup_.fascia_colour));
}

void ControlDeck::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Moves the widgets within the present rows at once, so they follow the new size until the
    // queued reflow has run.
    _place_widgets();
    if (!setup_.keypad) _schedule_control_reflow();
}

bool ControlDeck::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Events of the logo label end in this branch even when they are ignored. Otherwise the resize
    // in _show_logo_image() would count as a changed key and queue a reflow.
    if (watched == logo_label_ || watched == support_key_) {
        if (type == QEvent::Enter || (type == QEvent::MouseButtonPress && watched == logo_label_)) {
            _show_support_key();
        } else if (type == QEvent::Leave) {
            _schedule_support_key_hide();
        }
    } else if (type == QEvent::Resize) {
        // A key's caption changed its size.
        if (setup_.keypad) {
            updateGeometry();
            _place_widgets();
        } else {
            _schedule_control_reflow();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kx
