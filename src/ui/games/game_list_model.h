#pragma once
// The games of a PGN collection as table rows (number, White, Black, Result, Date, Event), read from
// the index a worker fills: only the rows in view are ever turned into text, so a million rows cost
// nothing until they are looked at. `refresh` takes the games listed since it was last called and
// goes on with the player filter, for a bounded time per call, so that neither a growing list nor
// a filter over a million games holds the user-interface thread.
//
// User-interface thread only; the index may still be growing on its worker.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class PgnIndex;

class GameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NUMBER, WHITE, BLACK, RESULT, DATE, EVENT, COLUMN_COUNT };

    explicit GameListModel(std::shared_ptr<const PgnIndex> index, QObject* parent = nullptr);

    void refresh();
    // Shows only the games where White or Black holds `text` (any letter case); empty shows all.
    void set_player_filter(const QString& text);
    // The filter has looked at every game listed so far.
    [[nodiscard]] bool filter_caught_up() const;
    // The game (0 is the file's first) shown in `row`.
    [[nodiscard]] std::size_t game_at(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    [[nodiscard]] bool _name_matches(std::uint32_t id);

    std::shared_ptr<const PgnIndex> index_;
    std::size_t rows_ = 0;  // rows published to the view
    QString filter_;
    std::vector<std::uint32_t> matches_;       // the games the filter passed, while there is one
    std::size_t filtered_ = 0;                 // games the filter has looked at
    std::vector<std::uint8_t> name_verdicts_;  // per value: unknown, passes, fails
};

}  // namespace kx
