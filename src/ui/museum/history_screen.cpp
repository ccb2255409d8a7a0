#include "ui/museum/history_screen.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "core/base/text_helpers.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_scrollbar.h"
#include "ui/push_button.h"

namespace kx {

namespace {

constexpr const char* GLASS = "#E6DCB2";
constexpr const char* GLASS_EDGE = "#8A7B52";
constexpr const char* PRINT = "#241A0E";
constexpr const char* PRINT_HEADING = "#6B4310";
constexpr const char* PRINT_MUTED = "#6E6248";
constexpr const char* PRINT_LINK = "#3D2E0C";
constexpr const char* PICK_HOVER = "#D8CC98";

struct FontSpec {
    const char* family;
    double points;
    bool bold;
};
constexpr FontSpec TITLE_FONT{"MicrogrammaDMedExt", 10, false};
constexpr FontSpec ARTICLE_TITLE_FONT{"MicrogrammaDMedExt", 13, false};
constexpr FontSpec TEXT_FONT{"Lucida Console", 10, false};
constexpr FontSpec SMALL_FONT{"Lucida Console", 9, false};
constexpr FontSpec LABEL_FONT{"Lucida Console", 9, true};

constexpr int LABEL_WIDTH = 15;   // characters
constexpr int LABEL_CHAR_PX = 8;  // wrapped value lines start under the value
constexpr int VARIANT_ID_WIDTH = 11;
constexpr int GLASS_PADDING = 10;
constexpr int LINE_ABOVE = 1;
constexpr int LINE_BELOW = 3;
constexpr int BEZEL_PADDING = 3;
constexpr int TITLE_GAP = 6;
constexpr int KEY_ROW_GAP = 8;
constexpr int KEY_GAP = 8;
constexpr int KEY_CAPTION_WIDTH = 7;
constexpr const char* PICK_PREFIX = "pick:";

// How each kind of line is printed: colour, font, space above and below, first-line and wrapped indent.
struct TextStyle {
    const char* colour;
    FontSpec font;
    int above;
    int below;
    int indent;
    int wrapped;
};
constexpr TextStyle STATUS_STYLE{PRINT_MUTED, SMALL_FONT, 0, 8, 0, 0};
constexpr TextStyle TITLE_STYLE{PRINT_HEADING, ARTICLE_TITLE_FONT, 0, 3, 0, 0};
constexpr TextStyle SUBTITLE_STYLE{PRINT_MUTED, TEXT_FONT, 0, 3, 0, 0};
constexpr TextStyle META_STYLE{PRINT_MUTED, SMALL_FONT, 0, 10, 0, 0};
constexpr TextStyle LABEL_STYLE{PRINT_HEADING, LABEL_FONT, 0, 2, 0, LABEL_WIDTH* LABEL_CHAR_PX};
constexpr TextStyle VALUE_STYLE{PRINT, TEXT_FONT, 0, 2, 0, LABEL_WIDTH* LABEL_CHAR_PX};
constexpr TextStyle HEADING_STYLE{PRINT_HEADING, LABEL_FONT, 12, 3, 0, 0};
constexpr TextStyle BODY_STYLE{PRINT, TEXT_FONT, 0, 6, 0, 0};
constexpr TextStyle NOTE_STYLE{PRINT_MUTED, SMALL_FONT, 4, 6, 0, 0};
constexpr TextStyle KEY_STYLE{PRINT_HEADING, SMALL_FONT, 0, 0, 8, 85};
constexpr TextStyle VARIANT_STYLE{PRINT, SMALL_FONT, 0, 0, 8, 85};
constexpr TextStyle SOURCE_STYLE{PRINT_LINK, SMALL_FONT, 0, 3, 8, 8};
constexpr TextStyle PICK_STYLE{PRINT, TEXT_FONT, 2, 2, 6, 6};

const TextStyle& _style_of(BlockKind kind) {
    switch (kind) {
        case BlockKind::status:
            return STATUS_STYLE;
        case BlockKind::title:
            return TITLE_STYLE;
        case BlockKind::subtitle:
            return SUBTITLE_STYLE;
        case BlockKind::meta:
            return META_STYLE;
        case BlockKind::field:
            return VALUE_STYLE;
        case BlockKind::heading:
            return HEADING_STYLE;
        case BlockKind::note:
            return NOTE_STYLE;
        case BlockKind::variant:
            return VARIANT_STYLE;
        case BlockKind::source:
            return SOURCE_STYLE;
        case BlockKind::body:
            break;
    }
    return BODY_STYLE;
}

std::string _padded(std::string text, std::size_t width) {
    const std::size_t length = utf8_length(text);
    if (length < width) text.append(width - length, ' ');
    return text;
}

}  // namespace

HistoryScreen::HistoryScreen(QWidget* parent, History& history, const QuellonPalette& palette, Setup setup)
    : QWidget(parent), history_(history), setup_(std::move(setup)) {
    setObjectName("history_screen");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#history_screen { background-color: " + qstring(palette.BACKGROUND) + "; }");
    setFixedWidth(_px(MUSEUM_WIDTH) + _px(MUSEUM_BOARD_GAP));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, _px(MUSEUM_BOARD_GAP), 0);
    column->setSpacing(0);

    auto* title = new QLabel(qstring(MUSEUM_TITLE), this);
    title->setFont(console_font(TITLE_FONT.family, TITLE_FONT.points, TITLE_FONT.bold));
    title->setStyleSheet("color: " + qstring(palette.AMBER) + "; background: transparent;");
    title->setContentsMargins(_px(2), 0, 0, 0);
    column->addWidget(title);
    column->addSpacing(_px(TITLE_GAP));

    auto* bezel = new QFrame(this);
    bezel->setObjectName("museum_bezel");
    bezel->setStyleSheet("#museum_bezel { background-color: " + qstring(palette.BEZEL) + "; }");
    auto* bezel_layout = new QVBoxLayout(bezel);
    bezel_layout->setContentsMargins(_px(BEZEL_PADDING), _px(BEZEL_PADDING), _px(BEZEL_PADDING), _px(BEZEL_PADDING));
    auto* edge = new QFrame(bezel);
    edge->setObjectName("museum_glass");
    edge->setStyleSheet("#museum_glass { background-color: " + qstring(GLASS) + "; border: " + QString::number(_px(1)) +
                        "px solid " + qstring(GLASS_EDGE) + "; }");
    auto* glass_row = new QHBoxLayout(edge);
    glass_row->setContentsMargins(_px(1), _px(1), _px(1), _px(1));
    glass_row->setSpacing(0);
    glass_ = new QTextEdit(edge);
    glass_->setReadOnly(true);
    glass_->setFrameShape(QFrame::NoFrame);
    glass_->setFocusPolicy(Qt::ClickFocus);
    glass_->setTextInteractionFlags(Qt::NoTextInteraction);
    glass_->setLineWrapMode(QTextEdit::WidgetWidth);
    glass_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    glass_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    glass_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    glass_->setStyleSheet("QTextEdit { color: " + qstring(PRINT) + "; background-color: " + qstring(GLASS) +
                          "; border: none; padding: " + QString::number(_px(GLASS_PADDING)) + "px; }");
    glass_->document()->setDocumentMargin(0);
    glass_->viewport()->setCursor(Qt::ArrowCursor);
    glass_->viewport()->setMouseTracking(true);
    glass_->viewport()->installEventFilter(this);
    glass_->installEventFilter(this);
    glass_row->addWidget(glass_, 1);
    scrollbar_ = new ConsoleScrollbar(edge, {}, &palette);
    connect_scrollbar(*scrollbar_, *glass_);
    glass_row->addWidget(scrollbar_);
    bezel_layout->addWidget(edge);
    column->addWidget(bezel, 1);

    PushButtonStyle style;
    style.background = palette.BACKGROUND;
    style.disabled_colour = palette.BEZEL;
    style.led = false;
    style.caption_width = KEY_CAPTION_WIDTH;
    style.font = setup_.caption_font;
    using Key = std::pair<const char*, std::function<void()>>;
    const std::array<std::array<Key, 4>, 2> rows{{
        {{{"BACK", [this] { back(); }},
          {"CURRENT", [this] { open_current(); }},
          {"MAKER", [this] { open_manufacturer(); }},
          {"MUSEUM", [this] { open_index(); }}}},
        {{{"\u25B2", [this] { scroll(-1); }},
          {"\u25BC", [this] { scroll(1); }},
          {"SOURCES", [this] { open_sources(); }},
          {"CLOSE", [this] { setup_.close(); }}}},
    }};
    for (const auto& row_keys : rows) {
        column->addSpacing(_px(KEY_ROW_GAP));
        auto* row = new QHBoxLayout;
        row->setSpacing(_px(KEY_GAP));
        row->addStretch(1);
        for (const auto& [caption, command] : row_keys) {
            auto* key = new PushButton(this, caption, command, style);
            keys_[caption] = key;
            row->addWidget(key);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
}

int HistoryScreen::_px(double pixels) const {
    if (pixels <= 0) return 0;
    return std::max(1, static_cast<int>(std::lround(pixels * setup_.scale)));
}

void HistoryScreen::show_current() {
    pages_.clear();
    open_current();
}

void HistoryScreen::continue_from(const HistoryScreen& earlier) {
    pages_ = earlier.pages_;
    _open(earlier.page_, false);
}

void HistoryScreen::open_current() {
    const CurrentPage current = current_page(history_, setup_.machine());
    if (!current.log_line.empty() && setup_.log) setup_.log(current.log_line);
    _open(current.page, true);
}

void HistoryScreen::open_computer(const std::string& id) { _open({PageKind::computer, id, "", ""}, true); }

void HistoryScreen::open_brand(const std::string& id) { _open({PageKind::brand, id, "", ""}, true); }

void HistoryScreen::open_manufacturer() {
    if (const Json* computer = page_computer(history_, page_, setup_.machine()))
        open_brand(field_text(computer, "brand_id"));
}

void HistoryScreen::open_index() { _open({PageKind::index, "", "", setup_.machine().engine}, true); }

void HistoryScreen::open_sources() {
    if (const Json* computer = page_computer(history_, page_, setup_.machine()))
        _open({PageKind::sources, field_text(computer, "id"), "", ""}, true);
}

void HistoryScreen::back() {
    if (const auto previous = pages_.back()) _open(*previous, false);
}

void HistoryScreen::scroll(int direction) {
    glass_->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderPageStepSub
                                                             : QAbstractSlider::SliderPageStepAdd);
}

void HistoryScreen::_open(const MuseumPage& page, bool push) {
    page_ = page;
    if (push) pages_.push(page);
    _render();
    _update_keys();
}

void HistoryScreen::_render() {
    const PageContent content = page_content(history_, page_, setup_.machine());
    QTextDocument* document = glass_->document();
    document->clear();
    QTextCursor cursor(document);
    bool first_block = true;
    const auto start = [&](const TextStyle& style) {
        QTextBlockFormat block;
        block.setTopMargin(_px(style.above + LINE_ABOVE));
        block.setBottomMargin(_px(style.below + LINE_BELOW));
        // A hanging indent: the first line starts at `indent`, the lines it wraps into at `wrapped`.
        block.setLeftMargin(_px(style.wrapped));
        block.setTextIndent(_px(style.indent) - _px(style.wrapped));
        if (first_block)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first_block = false;
    };
    const auto print = [&](const std::string& text, const TextStyle& style) {
        QTextCharFormat format;
        format.setFont(console_font(style.font.family, style.font.points, style.font.bold));
        format.setForeground(QColor(style.colour));
        cursor.insertText(qstring(text), format);
    };
    for (const ArticleBlock& block : content.blocks) {
        start(_style_of(block.kind));
        if (block.kind == BlockKind::field) {
            print(_padded(block.label, LABEL_WIDTH), LABEL_STYLE);
            print(block.text, VALUE_STYLE);
        } else if (block.kind == BlockKind::variant) {
            print(_padded(block.label, VARIANT_ID_WIDTH), KEY_STYLE);
            print(block.text, VARIANT_STYLE);
        } else {
            print(block.text, _style_of(block.kind));
        }
    }
    picks_ = content.picks;
    pick_blocks_.clear();
    hovered_ = -1;
    glass_->setExtraSelections({});
    glass_->viewport()->setCursor(Qt::ArrowCursor);
    for (std::size_t i = 0; i < picks_.size(); ++i) {
        start(PICK_STYLE);
        pick_blocks_.push_back(cursor.blockNumber());
        QTextCharFormat format;
        format.setFont(console_font(PICK_STYLE.font.family, PICK_STYLE.font.points));
        format.setForeground(QColor(PICK_STYLE.colour));
        format.setAnchor(true);
        format.setAnchorHref(QString::fromLatin1(PICK_PREFIX) + QString::number(i));
        cursor.insertText(qstring(picks_[i].text), format);
    }
    glass_->verticalScrollBar()->setValue(0);
}

void HistoryScreen::_update_keys() {
    const MuseumKeys enabled = museum_keys(history_, page_, pages_.size(), setup_.machine());
    const std::array<std::pair<const char*, bool>, 5> states{{{"BACK", enabled.back},
                                                              {"CURRENT", enabled.current},
                                                              {"MAKER", enabled.maker},
                                                              {"MUSEUM", enabled.museum},
                                                              {"SOURCES", enabled.sources}}};
    for (const auto& [caption, on] : states)
        if (PushButton* button = key(caption)) button->set_state(key_state(on));
}

std::string HistoryScreen::text() const { return glass_->toPlainText().toStdString(); }

PushButton* HistoryScreen::key(const std::string& caption) const {
    const auto found = keys_.find(caption);
    return found == keys_.end() ? nullptr : found->second.data();
}

QWidget* HistoryScreen::glass_viewport() const { return glass_->viewport(); }

QPoint HistoryScreen::pick_point(std::size_t index) const {
    if (index >= pick_blocks_.size()) return {};
    const QTextBlock block = glass_->document()->findBlockByNumber(pick_blocks_[index]);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(3, block.length() - 1));
    return glass_->cursorRect(cursor).center();
}

int HistoryScreen::_pick_at(QPoint point) const {
    const QString anchor = glass_->anchorAt(point);
    if (!anchor.startsWith(QString::fromLatin1(PICK_PREFIX))) return -1;
    bool number = false;
    const int index = anchor.mid(static_cast<int>(std::char_traits<char>::length(PICK_PREFIX))).toInt(&number);
    return number && index >= 0 && index < static_cast<int>(picks_.size()) ? index : -1;
}

void HistoryScreen::_hover(int pick) {
    if (pick == hovered_) return;
    hovered_ = pick;
    QList<QTextEdit::ExtraSelection> lit;
    if (pick >= 0) {
        QTextEdit::ExtraSelection selection;
        selection.cursor =
            QTextCursor(glass_->document()->findBlockByNumber(pick_blocks_[static_cast<std::size_t>(pick)]));
        selection.format.setBackground(QColor(PICK_HOVER));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        lit.append(selection);
    }
    glass_->setExtraSelections(lit);
    glass_->viewport()->setCursor(pick >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool HistoryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == glass_ && event->type() == QEvent::KeyPress) {
        const int pressed = static_cast<QKeyEvent*>(event)->key();
        if (pressed == Qt::Key_PageUp || pressed == Qt::Key_PageDown) {
            scroll(pressed == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    if (watched == glass_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseMove:
                _hover(_pick_at(static_cast<QMouseEvent*>(event)->position().toPoint()));
                break;
            case QEvent::Leave:
                _hover(-1);
                break;
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const int pick = mouse->button() == Qt::LeftButton ? _pick_at(mouse->position().toPoint()) : -1;
                if (pick >= 0) {
                    _open(picks_[static_cast<std::size_t>(pick)].target, true);
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kx
