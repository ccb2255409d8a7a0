/*
 * Presents a growing game index to a Qt table without storing the text of any row. refresh() works
 * out how many rows the index and the filter now offer and announces only those beyond rows_, the
 * count the view already knows. Without a filter a row number is the game number; with one it is a
 * position in matches_. One call may stop before the filter is through, so refresh() has to be
 * called repeatedly until filter_caught_up() holds.
 */
#include "ui/games/game_list_model.h"

#include <QElapsedTimer>
#include <array>

#include "core/game/pgn_index.h"
#include "render/qt_text.h"

namespace kx {

namespace {

const std::array<const char*, GameListModel::COLUMN_COUNT> HEADINGS = {"#",      "WHITE", "BLACK",
                                                                       "RESULT", "DATE",  "EVENT"};
// The columns after NUMBER are the index's fields in their order.
static_assert(GameListModel::WHITE == 1 + int(ListField::white) && GameListModel::EVENT == 1 + int(ListField::event) &&
              GameListModel::COLUMN_COUNT == 1 + int(LIST_FIELD_COUNT));
// The filter's share of one refresh: well under the 50 ms a user notices.
constexpr qint64 FILTER_SLICE_NS = 8'000'000;
// The clock is read once per this many games.
constexpr std::size_t FILTER_STRIDE = 4096;

enum Verdict : std::uint8_t { UNKNOWN, PASSES, FAILS };

}  // namespace

GameListModel::GameListModel(std::shared_ptr<const PgnIndex> index, QObject* parent)
    : QAbstractTableModel(parent), index_(std::move(index)) {}

void GameListModel::refresh() {
    // Read once, so that games the worker adds during this call wait for the next one.
    const std::size_t listed = index_->size();
    std::size_t rows = listed;
    if (!filter_.isEmpty()) {
        QElapsedTimer slice;
        slice.start();
        while (filtered_ < listed) {
            // With 10,000 games the blocks end at 4096, 8192 and 10,000. The clock is read after a
            // block, so even a slow call completes one and the filter moves forward.
            const std::size_t stop = std::min(listed, filtered_ + FILTER_STRIDE);
            for (; filtered_ < stop; ++filtered_)
                if (_name_matches(index_->value_id(filtered_, ListField::white)) ||
                    _name_matches(index_->value_id(filtered_, ListField::black)))
                    matches_.push_back(static_cast<std::uint32_t>(filtered_));
            if (slice.nsecsElapsed() > FILTER_SLICE_NS) break;
        }
        rows = matches_.size();
    }
    if (rows <= rows_) return;
    // Both bounds are inclusive: growing from 100 to 140 rows announces 100 to 139. Qt requires
    // rows_ to change between the begin and end calls.
    beginInsertRows({}, static_cast<int>(rows_), static_cast<int>(rows - 1));
    rows_ = rows;
    endInsertRows();
}

bool GameListModel::_name_matches(std::uint32_t id) {
    // Verdicts are kept per value id, so a name shared by many games is searched once. Growing the
    // table keeps the old verdicts, and must come before the reference below is taken, since it
    // may move the storage.
    if (id >= name_verdicts_.size()) name_verdicts_.resize(index_->value_count(), UNKNOWN);
    std::uint8_t& verdict = name_verdicts_[id];
    if (verdict == UNKNOWN)
        verdict = qstring(index_->value_text(id)).contains(filter_, Qt::CaseInsensitive) ? PASSES : FAILS;
    return verdict == PASSES;
}

void GameListModel::set_player_filter(const QString& text) {
    const QString filter = text.trimmed();
    if (filter == filter_) return;
    // The matches, the position and the verdicts all belong to the old filter and must go
    // together. refresh() follows only after endResetModel(), because it announces inserted rows
    // of its own.
    beginResetModel();
    filter_ = filter;
    matches_.clear();
    filtered_ = 0;
    name_verdicts_.clear();
    rows_ = 0;
    endResetModel();
    refresh();
}

bool GameListModel::filter_caught_up() const { return filter_.isEmpty() || filtered_ == index_->size(); }

std::size_t GameListModel::game_at(int row) const {
    const auto at = static_cast<std::size_t>(row);
    return filter_.isEmpty() ? at : matches_.at(at);
}

int GameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_); }

int GameListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == NUMBER ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::size_t game = game_at(index.row());
    if (index.column() == NUMBER) return QString::number(game + 1);
    // Column 1, WHITE, becomes field 0; the static_assert above guards this shift by one.
    return qstring(index_->value(game, static_cast<ListField>(index.column() - 1)));
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMN_COUNT) return {};
    return QString(HEADINGS[static_cast<std::size_t>(section)]);
}

}  // namespace kx
