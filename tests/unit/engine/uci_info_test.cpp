#include "core/engine/uci_info.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

SearchInfo info_of(std::optional<int> depth, std::optional<int> seldepth, std::optional<int> multipv,
                   std::optional<Score> score, std::optional<long long> time, std::optional<long long> nodes,
                   std::optional<long long> nps, std::optional<std::string> pv, std::optional<bool> book) {
    return {depth, seldepth, multipv, std::move(score), time, nodes, nps, std::move(pv), book};
}

struct InfoCase {
    std::string line;
    SearchInfo expected;
};

class InfoLine : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoLine, YieldsItsFields) {
    EXPECT_EQ(parse_info_line(GetParam().line), GetParam().expected) << GetParam().line;
}

constexpr std::nullopt_t none = std::nullopt;
constexpr Score cp(long long value, Score::Bound bound = Score::Bound::exact) {
    return Score::centipawns(value, bound);
}
constexpr Score mate(long long moves, Score::Bound bound = Score::Bound::exact) { return Score::mate(moves, bound); }
constexpr Score::Bound lower = Score::Bound::lower;
constexpr Score::Bound upper = Score::Bound::upper;

INSTANTIATE_TEST_SUITE_P(
    Lines, InfoLine,
    ::testing::Values(
        InfoCase{"info depth 12 seldepth 20 multipv 1 score cp 35 nodes 123456789012 nps 1500000 time 823 pv e2e4 e7e5 "
                 "g1f3",
                 info_of(12, 20, 1, cp(35), 823, 123456789012LL, 1500000, "e2e4 e7e5 g1f3", none)},
        InfoCase{"info seldepth 20", info_of(none, 20, none, none, none, none, none, none, none)},
        InfoCase{"info depth 7 score mate -3 pv f7f8q",
                 info_of(7, none, none, mate(-3), none, none, none, "f7f8q", none)},
        InfoCase{"info score cp -20 upperbound depth 4 hashfull 10",
                 info_of(4, none, none, cp(-20, upper), none, none, none, none, none)},
        InfoCase{"info depth 9 score mate 2 lowerbound nodes 40",
                 info_of(9, none, none, mate(2, lower), none, 40, none, none, none)},
        InfoCase{"info score cp 7 nodes 12", info_of(none, none, none, cp(7), none, 12, none, none, none)},
        // Not a score: the words after "score" are read as any others.
        InfoCase{"info score cp many depth 3", info_of(3, none, none, none, none, none, none, none, none)},
        InfoCase{"info score lowerbound depth 3", info_of(3, none, none, none, none, none, none, none, none)},
        InfoCase{"info score mate", SearchInfo{}},
        InfoCase{"info depth 3 currmove e2e4 currmovenumber 1",
                 info_of(3, none, none, none, none, none, none, none, none)},
        // Free text after "string" is no search data, but a book move is recognised anywhere.
        InfoCase{"info string depth 9 nodes 5", SearchInfo{}},
        InfoCase{"info string Book Move e2e4", info_of(none, none, none, none, none, none, none, none, true)},
        InfoCase{"info depth x nodes 5 time -", info_of(none, none, none, none, none, 5, none, none, none)},
        InfoCase{"info depth 99999999999 multipv 2", info_of(none, none, 2, none, none, none, none, none, none)},
        InfoCase{"info score wdl 1 2 3 pv", SearchInfo{}}));

TEST(SearchRows, OneRowPerDepthHoldingTheLatestValues) {
    std::vector<SearchInfo> rows;
    note_search_row(rows, parse_info_line("info depth 5 score cp 10 nodes 100 pv e2e4"));
    note_search_row(rows, parse_info_line("info depth 5 score cp 25 pv d2d4 d7d5"));
    note_search_row(rows, parse_info_line("info depth 5 multipv 2 score cp -50 pv a2a3"));
    note_search_row(rows, parse_info_line("info depth 6 score cp 30"));
    note_search_row(rows, parse_info_line("info depth 6 multipv 1 score cp 31 pv c2c4"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], info_of(5, none, none, cp(25), none, 100, none, "d2d4 d7d5", none));
    EXPECT_EQ(rows[1].score, cp(31));
}

TEST(SearchRows, KeepOnlyTheNewest) {
    std::vector<SearchInfo> rows;
    for (int depth = 1; depth <= 45; ++depth) {
        note_search_row(rows, parse_info_line("info depth " + std::to_string(depth) + " pv e2e4"));
    }
    ASSERT_EQ(rows.size(), SEARCH_ROWS);
    EXPECT_EQ(rows.front().depth, 6);
    EXPECT_EQ(rows.back().depth, 45);
}

TEST(SearchInfo, MergeKeepsWhatTheNewerLineLacks) {
    SearchInfo info = parse_info_line("info depth 12 seldepth 20 score cp 5 pv e2e4");
    info.merge(parse_info_line("info seldepth 22 nodes 7"));
    EXPECT_EQ(info, info_of(12, 22, none, cp(5), none, 7, none, "e2e4", none));
    EXPECT_FALSE(info.empty());
    EXPECT_TRUE(SearchInfo{}.empty());
}

}  // namespace
}  // namespace kx
