#include "core/console/deck_flow.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Units numbered from 1 in deck order; `clusters` gives the cluster sizes, every unit `width` wide.
FlowGroup _group(std::vector<int> clusters, int width = 10) {
    FlowGroup group;
    int unit = 1;
    for (int size : clusters)
        for (int i = 0; i < size; ++i) group.push_back({unit++, width, i == 0});
    return group;
}

TEST(DeckFlow, RowsKeepClustersTogether) {
    const struct {
        const char* name;
        FlowGroup group;
        int limit;
        DeckRows rows;
    } cases[] = {
        {"cluster pair then lone key, 25", _group({2, 1}), 25, {{1, 2}, {3}}},
        {"cluster pair then lone key, 20", _group({2, 1}), 20, {{1, 2}, {3}}},
        {"lone last key gets company", _group({1, 1, 1}), 25, {{1}, {2, 3}}},
        {"company only when both fit", _group({1, 1, 1}), 15, {{1}, {2}, {3}}},
        {"everything on one row", _group({2, 3}), 50, {{1, 2, 3, 4, 5}}},
        {"a cluster moves down whole", _group({2, 2}), 30, {{1, 2}, {3, 4}}},
        // The row before the lone key holds a single cluster: nothing to move.
        {"no company from a single cluster", _group({3, 1}), 30, {{1, 2, 3}, {4}}},
        // Too wide for any row: broken between its units; the last part leaves room for the next cluster.
        {"wide cluster broken", _group({5, 1}), 20, {{1, 2}, {3, 4}, {5, 6}}},
        {"next cluster follows the remainder", _group({3, 1}), 20, {{1, 2}, {3, 4}}},
        {"unit wider than the limit", {{7, 40, true}, {8, 10, true}}, 25, {{7}, {8}}},
        {"empty group", {}, 25, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(_flow_control_rows({c.group}, c.limit), c.rows) << c.name;
}

TEST(DeckFlow, CountsAClustersGapEvenAtTheStartOfARow) {
    // The cluster's first key is 22 wide with its gap: 22 + 10 = 32 does not fit 30.
    const FlowGroup group{{1, 10, true}, {2, 22, true}, {3, 10, false}};
    EXPECT_EQ(_flow_control_rows({group}, 30), (DeckRows{{1}, {2}, {3}}));
    EXPECT_EQ(_flow_control_rows({group}, 32), (DeckRows{{1}, {2, 3}}));
    EXPECT_EQ(_flow_control_rows({group}, 42), (DeckRows{{1, 2, 3}}));
}

TEST(DeckFlow, EachGroupFlowsWithinItsOwnLimit) {
    const FlowGroup first = _group({1, 1});
    const FlowGroup second{{5, 10, true}, {6, 10, true}};
    EXPECT_EQ(_flow_control_rows({first, second}, std::vector<int>{20, 10}), (DeckRows{{1, 2}, {5}, {6}}));
    // A single limit serves every group.
    EXPECT_EQ(_flow_control_rows({first, second}, 20), (DeckRows{{1, 2}, {5, 6}}));
}

TEST(DeckLayout, WithoutALogoTheRowsUseTheFullWidth) {
    const FlowGroup items = _group({1, 1, 1, 1});
    const DeckLayout layout = _deck_layout(items, std::vector<int>(4, 10), 40, std::nullopt, 0);
    EXPECT_EQ(layout, (DeckLayout{{{1, 2, 3, 4}}, 0}));
}

TEST(DeckLayout, LogoPlacement) {
    const struct {
        const char* name;
        int units;
        int available, logo_column, logo_height;
        DeckLayout layout;
    } cases[] = {
        // One full row: only "beside all" is possible; the keys break into two rows beside the logo.
        {"two rows beside the logo", 4, 40, 20, 25, {{{1, 2}, {3, 4}}, 2}},
        // Beside all is 25 high, as is the full-width row plus the one-row tail: more rows beside wins.
        {"more rows beside on equal height", 4, 30, 10, 10, {{{1, 2}, {3, 4}}, 2}},
        // A wide logo: beside all needs three rows (40); the one-row tail 10 + 5 + 10 = 25.
        {"tail of one", 9, 80, 50, 10, {{{1, 2, 3, 4, 5, 6, 7}, {8, 9}}, 1}},
        // Beside all: 5 rows (70); tail of two: 10 + 5 + 40 = 55; tail of one: 10 + 5 + 10 + 5 + 25 = 55.
        {"tail of two beats tail of one", 9, 30, 10, 10, {{{1, 2, 3}, {4, 5}, {6, 7}, {8, 9}}, 3}},
    };
    for (const auto& c : cases) {
        const FlowGroup items = _group(std::vector<int>(c.units, 1));
        EXPECT_EQ(_deck_layout(items, std::vector<int>(c.units, 10), c.available, c.logo_column, c.logo_height),
                  c.layout)
            << c.name;
    }
}

TEST(DeckLayout, TheLogoHeightCountsBesideTheRows) {
    const FlowGroup items = _group({1, 1, 1});
    const std::vector<int> heights{10, 30, 10};
    EXPECT_EQ(_rows_height({{1}, {2, 3}}, items, heights), 10 + 5 + 30);
    // The keys fit one full-width row, so the logo stands beside both rows of the narrower flow.
    EXPECT_EQ(_deck_layout(items, heights, 30, 10, 40), (DeckLayout{{{1}, {2, 3}}, 2}));
}

TEST(DeckLayout, BeforeTheDeckIsMeasured) {
    const FlowGroup items = _group({2, 1});
    EXPECT_EQ(_unmeasured_deck_layout(items, true), (DeckLayout{{{1, 2, 3}}, 1}));
    EXPECT_EQ(_unmeasured_deck_layout(items, false), (DeckLayout{{{1, 2, 3}}, 0}));
    EXPECT_EQ(_unmeasured_deck_layout({}, true), (DeckLayout{{}, 0}));
}

}  // namespace
}  // namespace kx
