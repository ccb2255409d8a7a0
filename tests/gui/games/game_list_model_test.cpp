// The game list's rows over an index that is still growing: rows published as games arrive, the
// player filter over decoded names in any letter case, and the filter following later games.

#include "ui/games/game_list_model.h"

#include <gtest/gtest.h>

#include "core/game/pgn_index.h"

namespace kx {
namespace {

// The values stand in the order White, Black, Result, Date, Event. Offsets 10 apart with a length
// of 10 make the games follow each other without gaps.
ScannedGame game(std::string white, std::string black, std::uint64_t offset) {
    ScannedGame made;
    made.offset = offset;
    made.length = 10;
    made.values = {std::move(white), std::move(black), "1-0", "2026.01.02", "Club"};
    return made;
}

// Reads through index() and data() as a view does, so it sees only the rows that pass the filter,
// in their shown order.
std::vector<std::string> column(const GameListModel& model, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.index(row, column).data().toString().toStdString());
    return texts;
}

TEST(GameListModel, ShowsGamesAsTheyArriveAndFiltersByPlayer) {
    auto index = std::make_shared<PgnIndex>();
    GameListModel model(index);
    std::vector<ScannedGame> batch = {game("Anna", "Bo", 0), game("Cy", "Johann M\xC3\xBCller", 10)};
    index->append(batch);
    EXPECT_EQ(model.rowCount(), 0) << "rows come with refresh, on the user-interface thread";
    model.refresh();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(GameListModel::RESULT, Qt::Horizontal, Qt::DisplayRole).toString(), "RESULT");
    EXPECT_EQ(column(model, GameListModel::NUMBER), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(model, GameListModel::BLACK), (std::vector<std::string>{"Bo", "Johann M\xC3\xBCller"}));
    EXPECT_EQ(model.index(1, GameListModel::EVENT).data().toString(), "Club");

    // The filter has spaces around it and a capital U-umlaut, while the stored name has the small
    // one. It matches only if the spaces are trimmed and case is ignored beyond ASCII.
    model.set_player_filter(" M\xC3\x9CLLER ");
    EXPECT_EQ(column(model, GameListModel::NUMBER), (std::vector<std::string>{"2"}));
    // The NUMBER column counts from 1 and game_at() from 0, both over the whole index: row 0 shows
    // "2" and stands for game 1.
    EXPECT_EQ(model.game_at(0), 1u);

    batch = {game("m\xC3\xBCller", "Anna", 20), game("Dee", "Eve", 30)};
    index->append(batch);
    // The filter is still set, so refresh must test the new games against it: the third matches by
    // its White player, the fourth by neither.
    model.refresh();
    EXPECT_TRUE(model.filter_caught_up());
    EXPECT_EQ(column(model, GameListModel::NUMBER), (std::vector<std::string>{"2", "3"})) << "later games filtered too";
    EXPECT_EQ(model.game_at(1), 2u);

    // Matches Anna as White in the first game, Johann as Black in the second and Anna as Black in
    // the third.
    model.set_player_filter("ann");
    EXPECT_EQ(column(model, GameListModel::WHITE), (std::vector<std::string>{"Anna", "Cy", "m\xC3\xBCller"}))
        << "White or Black, any part of the name";
    // An empty filter shows all four games again, and row and game index agree once more.
    model.set_player_filter("");
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.game_at(3), 3u);
}

}  // namespace
}  // namespace kx
