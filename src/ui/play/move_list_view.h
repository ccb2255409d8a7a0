#pragma once
// The move history box: numbered rows of both sides' SAN in tab columns, with chess figurines or
// letters, scrolled to the last move. User-interface thread only.

#include <QPointer>
#include <QTextEdit>
#include <QTextBlockFormat>
#include <string>
#include <vector>

#include "core/console/panel_scaling.h"

class QTextCursor;

namespace kx {

class MoveListView {
public:
    // The box may be replaced (a rebuilt console) or absent.
    void set_box(QTextEdit* box) { box_ = box; }
    // The font and the tab stops for this text size.
    void set_text_size(int size);
    void redraw(const std::vector<std::string>& san_history, bool starts_with_black, bool figurines);
    [[nodiscard]] std::string text() const;

private:
    void _insert_san(QTextCursor& cursor, const std::string& san, bool figurines) const;

    QPointer<QTextEdit> box_;
    QTextBlockFormat block_;
    int text_size_ = TEXT_FONT_BASE;
};

}  // namespace kx
