#include "ui/play/move_list_view.h"

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

#include "core/console/board_status.h"
#include "core/console/status_text.h"
#include "render/console_fonts.h"
#include "render/palette.h"

namespace kx {

namespace {

constexpr const char* MOVE_FONT = "Courier New";
constexpr const char* FIGURINE_FONT = "Segoe UI Symbol";
constexpr double MOVE_LIST_TAB_STOPS[] = {4, 13};  // in widths of "0"

}  // namespace

void MoveListView::set_text_size(int size) {
    text_size_ = size;
    if (!box_) return;
    const QFont font = console_font(MOVE_FONT, text_size_, true);
    box_->setFont(font);
    // Tab stops live in the block format: the document's own text option is overridden per block.
    const double zero = QFontMetricsF(font).horizontalAdvance('0');
    QList<QTextOption::Tab> tabs;
    for (double stop : MOVE_LIST_TAB_STOPS) tabs.append(QTextOption::Tab(stop * zero, QTextOption::LeftTab));
    block_.setTabPositions(tabs);
}

void MoveListView::_insert_san(QTextCursor& cursor, const std::string& san, bool figurines) const {
    QTextCharFormat plain;
    plain.setFont(console_font(MOVE_FONT, text_size_, true));
    QTextCharFormat figurine;
    figurine.setFont(console_font(FIGURINE_FONT, std::max(6, text_size_ - 1)));
    for (const SanRun& run : san_runs(san, figurines))
        cursor.insertText(QString::fromStdString(run.text), run.figurine ? figurine : plain);
}

void MoveListView::redraw(const std::vector<std::string>& san_history, bool starts_with_black, bool figurines,
                          std::optional<int> shown_ply) {
    if (!box_) return;
    QTextDocument* document = box_->document();
    document->clear();
    spans_.clear();
    QTextCursor cursor(document);
    cursor.setBlockFormat(block_);
    QTextCharFormat plain;
    plain.setFont(console_font(MOVE_FONT, text_size_, true));
    const auto san = [&](const std::string& text) {
        const int start = cursor.position();
        _insert_san(cursor, text, figurines);
        spans_.emplace_back(start, cursor.position());
    };
    bool first = true;
    for (const MoveListRow& row : move_list_rows(san_history, starts_with_black)) {
        if (!first) cursor.insertBlock(block_);
        first = false;
        cursor.insertText(QString::fromStdString(row.number), plain);
        // A game that starts with Black shows "..." for White's move in its first row: no ply.
        if (row.first_ply >= 1) {
            san(row.white);
        } else {
            _insert_san(cursor, row.white, figurines);
        }
        if (row.black) {
            cursor.insertText("\t", plain);
            san(*row.black);
        }
    }
    if (shown_ply && *shown_ply >= 1 && *shown_ply <= static_cast<int>(spans_.size())) {
        const auto [start, end] = spans_[static_cast<std::size_t>(*shown_ply - 1)];
        QTextCursor shown(document);
        shown.setPosition(start);
        shown.setPosition(end, QTextCursor::KeepAnchor);
        QTextCharFormat highlight;
        highlight.setBackground(QColor(QString::fromStdString(palette().CONTROL_ACTIVE)));
        highlight.setForeground(QColor(QString::fromStdString(palette().IVORY)));
        shown.mergeCharFormat(highlight);
        shown.clearSelection();
        box_->setTextCursor(shown);
    } else {
        box_->moveCursor(QTextCursor::End);
    }
    box_->ensureCursorVisible();
}

std::optional<int> MoveListView::ply_at(QPoint point) const {
    if (!box_) return std::nullopt;
    const int position = box_->cursorForPosition(point).position();
    for (std::size_t i = 0; i < spans_.size(); ++i)
        if (position >= spans_[i].first && position <= spans_[i].second) return static_cast<int>(i) + 1;
    return std::nullopt;
}

std::string MoveListView::text() const { return box_ ? box_->toPlainText().toStdString() : std::string{}; }

}  // namespace kx
