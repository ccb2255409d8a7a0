#include "ui/play/move_list_view.h"

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

#include "core/console/board_status.h"
#include "core/console/status_text.h"
#include "render/console_fonts.h"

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

void MoveListView::redraw(const std::vector<std::string>& san_history, bool starts_with_black, bool figurines) {
    if (!box_) return;
    QTextDocument* document = box_->document();
    document->clear();
    QTextCursor cursor(document);
    cursor.setBlockFormat(block_);
    QTextCharFormat plain;
    plain.setFont(console_font(MOVE_FONT, text_size_, true));
    bool first = true;
    for (const MoveListRow& row : move_list_rows(san_history, starts_with_black)) {
        if (!first) cursor.insertBlock(block_);
        first = false;
        cursor.insertText(QString::fromStdString(row.number), plain);
        _insert_san(cursor, row.white, figurines);
        if (row.black) {
            cursor.insertText("\t", plain);
            _insert_san(cursor, *row.black, figurines);
        }
    }
    box_->moveCursor(QTextCursor::End);
    box_->ensureCursorVisible();
}

std::string MoveListView::text() const { return box_ ? box_->toPlainText().toStdString() : std::string{}; }

}  // namespace kx
