#pragma once
// The move history box: numbered rows of both sides' SAN in tab columns, with chess figurines or
// letters, scrolled to the last move; during a replay the shown move is highlighted and kept in view.
// User-interface thread only.

#include <QPointer>
#include <QTextBlockFormat>
#include <QTextEdit>
#include <optional>
#include <string>
#include <utility>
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
    // `shown_ply` (1 for White's first move) is highlighted; nothing outside a replay.
    void redraw(const std::vector<std::string>& san_history, bool starts_with_black, bool figurines,
                std::optional<int> shown_ply = std::nullopt);
    [[nodiscard]] std::string text() const;
    // The ply whose move stands at that point of the box (a click), or nothing.
    [[nodiscard]] std::optional<int> ply_at(QPoint point) const;

private:
    void _insert_san(QTextCursor& cursor, const std::string& san, bool figurines) const;

    QPointer<QTextEdit> box_;
    std::vector<std::pair<int, int>> spans_;  // each ply's SAN, as positions in the document
    QTextBlockFormat block_;
    int text_size_ = TEXT_FONT_BASE;
};

}  // namespace kx
