/*
 * Packs units into rows greedily and then chooses where the logo goes by comparing deck heights. A
 * group is cut into clusters, the clusters are laid into rows, a lone last key may get company,
 * and the clusters are flattened to unit ids. _deck_layout runs that flow at the full width and
 * again at the width left beside the logo, and measures the results with _rows_height. Units keep
 * their deck order through all of this, and _deck_layout counts on it when it finds the items of
 * the last rows by position.
 */
#include "core/console/deck_flow.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace kx {

namespace {

using Cluster = std::vector<FlowItem>;
using ClusterRow = std::vector<Cluster>;

int _width(const Cluster& cluster) {
    return std::accumulate(cluster.begin(), cluster.end(), 0, [](int sum, const FlowItem& i) { return sum + i.width; });
}

// The first item opens a cluster even when it is not flagged, so a group without flags is one
// single cluster.
std::vector<Cluster> _clusters(const FlowGroup& group) {
    std::vector<Cluster> clusters;
    for (const FlowItem& item : group) {
        if (clusters.empty() || item.starts_cluster) clusters.emplace_back();
        clusters.back().push_back(item);
    }
    return clusters;
}

// A lone key never closes the deck by itself while a cluster above could join it.
void _balance(std::vector<ClusterRow>& rows, int limit) {
    if (rows.size() < 2) return;
    ClusterRow& last = rows.back();
    ClusterRow& before = rows[rows.size() - 2];
    // The row above must hold two clusters or more, since giving away its only one would leave an
    // empty row.
    if (last.size() != 1 || last.front().size() != 1 || before.size() < 2) return;
    if (_width(before.back()) + _width(last.front()) > limit) return;
    // Put in front of the lone key to keep deck order. With limit 100, rows of 40 40 and 30 become
    // 40 and 40 30, because 40 + 30 still fits.
    last.insert(last.begin(), before.back());
    before.pop_back();
}

// Takes clusters in order and never goes back to an earlier row to fill a gap; only _balance moves
// one afterwards. With limit 100, clusters of 50, 40 and 30 give the rows 50 40 and 30, which
// _balance turns into 50 and 40 30 if those last two are single keys.
std::vector<ClusterRow> _flow_group(const FlowGroup& group, int limit) {
    std::vector<ClusterRow> rows;
    ClusterRow open;
    int used = 0;
    const auto close = [&] {
        if (!open.empty()) rows.push_back(std::move(open));
        // A moved-from vector has no promised content, so it is cleared before it is filled again.
        open.clear();
        used = 0;
    };
    for (Cluster& cluster : _clusters(group)) {
        const int width = _width(cluster);
        if (!open.empty() && used + width > limit) close();
        if (width <= limit) {
            open.push_back(std::move(cluster));
            used += width;
            continue;
        }
        // Wider than a whole row (the row is empty here): broken between its units.
        Cluster part;
        int part_width = 0;
        for (const FlowItem& item : cluster) {
            // A part with nothing in it takes the unit whatever its width, so a unit wider than
            // the limit gets a row of its own and no empty row arises. With limit 100, units of
            // 60, 60 and 30 break into 60 and 60 30.
            if (!part.empty() && part_width + item.width > limit) {
                open.push_back(std::move(part));
                close();
                part.clear();
                part_width = 0;
            }
            part.push_back(item);
            part_width += item.width;
        }
        open.push_back(std::move(part));
        // The last part stays open with its width counted: after 60 30 a following cluster of 10
        // still joins that row.
        used = part_width;
    }
    close();
    _balance(rows, limit);
    return rows;
}

DeckRows _flat(const std::vector<ClusterRow>& rows) {
    DeckRows flat;
    for (const ClusterRow& row : rows) {
        std::vector<int>& units = flat.emplace_back();
        for (const Cluster& cluster : row)
            for (const FlowItem& item : cluster) units.push_back(item.unit);
    }
    return flat;
}

}  // namespace

DeckRows _flow_control_rows(const std::vector<FlowGroup>& groups, const std::vector<int>& available) {
    DeckRows rows;
    for (size_t g = 0; g < groups.size(); ++g) {
        // With no limits at all the limit is 0, which puts each unit of positive width in its own
        // row.
        const int limit = available.empty() ? 0 : available[std::min(g, available.size() - 1)];
        for (auto& row : _flat(_flow_group(groups[g], limit))) rows.push_back(std::move(row));
    }
    return rows;
}

DeckRows _flow_control_rows(const std::vector<FlowGroup>& groups, int available) {
    return _flow_control_rows(groups, std::vector<int>{available});
}

int _rows_height(const DeckRows& rows, const FlowGroup& items, const std::vector<int>& heights, int row_gap) {
    std::map<int, int> height_of;
    // Heights are matched to items by index and then looked up by unit id; a unit without a height
    // counts as 0.
    for (size_t i = 0; i < items.size() && i < heights.size(); ++i) height_of[items[i].unit] = heights[i];
    int total = 0;
    for (const auto& row : rows) {
        int tallest = 0;
        for (int unit : row) tallest = std::max(tallest, height_of[unit]);
        total += tallest;
    }
    // Gaps stand only between rows, so rows of 20 and 30 with a gap of 5 make 55, and no rows make
    // 0.
    return total + row_gap * std::max(0, static_cast<int>(rows.size()) - 1);
}

DeckLayout _deck_layout(const FlowGroup& items, const std::vector<int>& heights, int available,
                        std::optional<int> logo_column, int logo_height, int row_gap) {
    const auto flow = [](const FlowGroup& group, int limit) { return _flow_control_rows({group}, limit); };
    const DeckRows full = flow(items, available);
    if (!logo_column) return {full, 0};

    const int beside_width = available - *logo_column;
    struct Candidate {
        DeckLayout layout;
        int height = 0;
    };
    std::vector<Candidate> candidates;

    const DeckRows all = flow(items, beside_width);
    candidates.push_back(
        {{all, static_cast<int>(all.size())}, std::max(_rows_height(all, items, heights, row_gap), logo_height)});

    for (size_t tail : {size_t{2}, size_t{1}}) {
        // With no row left above the tail, this would be the same deck as the candidate beside all
        // rows.
        if (full.size() <= tail) continue;
        DeckRows rows(full.begin(), full.end() - static_cast<std::ptrdiff_t>(tail));
        size_t units_above = 0;
        for (const auto& row : rows) units_above += row.size();
        // The rows keep deck order, so the tail's units are the last items.
        const FlowGroup tail_items(items.begin() + static_cast<std::ptrdiff_t>(units_above), items.end());
        // The narrower width can break the tail into more rows than it had, so the count beside
        // the logo is taken from the new tail and not from `tail`.
        const DeckRows new_tail = flow(tail_items, beside_width);
        // Say two rows of 30 stay above, the tail becomes two rows of 30, the gap is 5 and the
        // logo is 50 high: 65 + 5 + max(65, 50) = 135.
        const int height = _rows_height(rows, items, heights, row_gap) + row_gap +
                           std::max(_rows_height(new_tail, items, heights, row_gap), logo_height);
        rows.insert(rows.end(), new_tail.begin(), new_tail.end());
        candidates.push_back({{rows, static_cast<int>(new_tail.size())}, height});
    }

    // There is at least the candidate beside all rows, so `best` can be dereferenced. min_element
    // returns the first of equals, which makes the order of the push_backs the last tie-break.
    const auto best =
        std::min_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.height != b.height) return a.height < b.height;
            return a.layout.beside_logo > b.layout.beside_logo;
        });
    return best->layout;
}

DeckLayout _unmeasured_deck_layout(const FlowGroup& items, bool with_logo) {
    std::vector<int> row;
    for (const FlowItem& item : items) row.push_back(item.unit);
    DeckRows rows;
    if (!row.empty()) rows.push_back(std::move(row));
    return {rows, with_logo ? static_cast<int>(rows.size()) : 0};
}

}  // namespace kx
