#pragma once
// The arrangement of the control deck's keys in rows: as few and as low rows as the width allows, a
// cluster of keys kept together unless it is wider than a whole row, and the maker's logo standing at
// the right beside the last row or rows.
//
// Pure arithmetic over opaque unit ids (the widget maps them back to its keys); any thread.

#include <optional>
#include <vector>

namespace kx {

inline constexpr int DECK_ROW_GAP = 5;

// One key on the deck: its layout width counts both its gaps, the left one included even where the
// key ends up first in a row (where that gap is not applied).
struct FlowItem {
    int unit = 0;
    int width = 0;
    bool starts_cluster = false;
    bool operator==(const FlowItem&) const = default;
};
using FlowGroup = std::vector<FlowItem>;
using DeckRows = std::vector<std::vector<int>>;  // unit ids, top row first

// The rows of every group in turn, each group flowed within its own limit (or the one limit for all;
// missing limits repeat the last one). A row exceeds its limit only when a single unit does. A lone
// last key gets the last cluster of the row above for company when both fit.
[[nodiscard]] DeckRows _flow_control_rows(const std::vector<FlowGroup>& groups, int available);
[[nodiscard]] DeckRows _flow_control_rows(const std::vector<FlowGroup>& groups, const std::vector<int>& available);

struct DeckLayout {
    DeckRows rows;
    int beside_logo = 0;  // how many of the last rows stand beside the logo
    bool operator==(const DeckLayout&) const = default;
};

// The rows for one group of keys at `available` pixels, and the logo's place. `heights[i]` is the
// height of items[i]; `logo_column` is the width the logo takes with its gaps (nothing without a
// logo). Of the logo beside all rows, beside the last two or beside the last one, the lowest deck
// wins; then the one with more rows beside the logo; then the earlier.
[[nodiscard]] DeckLayout _deck_layout(const FlowGroup& items, const std::vector<int>& heights, int available,
                                      std::optional<int> logo_column, int logo_height, int row_gap = DECK_ROW_GAP);

// Before the toolkit has measured the deck (width 1 or less): all keys in one row, beside the logo
// when there is one.
[[nodiscard]] DeckLayout _unmeasured_deck_layout(const FlowGroup& items, bool with_logo);

// The height of rows: each row's tallest unit, `row_gap` between rows.
[[nodiscard]] int _rows_height(const DeckRows& rows, const FlowGroup& items, const std::vector<int>& heights,
                               int row_gap = DECK_ROW_GAP);

}  // namespace kx
