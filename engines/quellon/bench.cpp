/*
 * Measures search speed by running one searcher over a fixed list of positions, one after another
 * on the calling thread, each to the same depth. The table, the searcher and the signals are reset
 * before each position, so no result leans on the one before. Wall and processor times are
 * gathered per position and reported at once as an info string; medians, totals and speeds follow
 * after the last search. The caller's table loses its contents and its signals are overwritten.
 */
#include <algorithm>
#include <chrono>
#include <numeric>
#include <ctime>
#include <vector>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "engines/quellon/bench.h"

namespace kx::quellon {

namespace {

// Ordinary middlegame positions: common openings after ten to thirteen moves.
constexpr const char* BENCH_POSITIONS[] = {
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
    "r2q1rk1/3nbppp/p2pbn2/1p2p3/4P1P1/1NN1BP2/PPPQ3P/2KR1B1R w - - 0 12",
    "rn3rk1/p1p1qpp1/1p2b2p/3p4/3P4/4PN2/PP3PPP/2RQKB1R w K - 2 12",
    "r1bq1rk1/pppnn1bp/3p2p1/3Ppp2/2P1P3/2NN4/PP2BPPP/R1BQ1RK1 w - - 0 11",
    "r1b1k1r1/ppq1np1Q/2n1p3/3pP3/3p1P2/P1P5/2P1N1PP/R1B1KB1R b KQq - 0 11",
    "r2qkb1r/pp1n1pp1/2p1pn1p/7P/3P4/3Q1NN1/PPPB1PP1/2KR3R b kq - 3 12",
    "r1b2rk1/ppq2ppp/2n1pn2/2p5/2BP4/P1P1PN2/5PPP/R1BQ1RK1 w - - 1 11",
    "r2q1rk1/pp1n1ppp/2p1pnb1/8/PbBPP3/2N2N2/1P2QPPP/R1B2RK1 w - - 1 11",
    "r1bqr1k1/bpp2pp1/p1np1n1p/4p3/P1B1P3/2PP1N1P/1P1N1PP1/R1BQR1K1 w - - 1 11",
    "r2q1rk1/pp2ppbp/6p1/n7/2BPP1b1/4BP2/P3N1PP/R2Q1RK1 w - - 1 13",
    "r2q1rk1/1pp1bppp/1n2b3/pP2p3/3n4/P1NP1NP1/4PPBP/R1BQ1RK1 w - - 1 12",
    "r1b1k2r/1pq2ppp/p2ppn2/2b1n3/3NPP2/2NBB2P/PPP3P1/R2Q1R1K b kq - 0 11",
    "rn1q1rk1/pb3ppp/1p1ppb2/2p5/2PP4/1PQ2NP1/PB2PPBP/R2R2K1 b - - 2 12",
    "r4rk1/p1ppqpbp/b1p3p1/3nP3/2P2P2/1P6/PB2Q1PP/RN2KB1R w KQ - 3 12",
    "r2q1rk1/pb3ppp/1pnbpn2/2ppN3/3P1P2/2PBP1B1/PP1N2PP/R2QK2R b KQ - 0 10",
    "rnb2rk1/p3q1pp/1ppbpn2/3pNp2/2PP1B2/1P4P1/P3PPBP/RN1Q1RK1 w - - 0 10",
    "rn1q1rk1/1bp1bppp/p3pn2/1p6/3P4/5NP1/PPQBPPBP/RN3RK1 b - - 3 10",
    "r1bq1rk1/p1n1ppbp/1p1p1np1/2pP4/P3PP2/2NB1N2/1PP3PP/R1BQ1RK1 w - - 0 10",
    "r1bqr1k1/ppn2pbp/3p1np1/2pP4/4P3/2N2P2/PP1NB1PP/R1BQ1RK1 w - - 1 12",
    "r2q1rk1/ppp1bppp/2n5/3p1b2/2PP4/P1P2N2/4BPPP/R1BQR1K1 b - - 2 13",
};

// The time this thread has run on a processor: on a busy machine the wall clock says less about
// the engine than this does.
std::int64_t thread_cpu_ms() {
    // Only differences between two readings on the same thread mean anything. Fractions of a
    // millisecond are cut off: 2 s and 345,678,901 ns give 2345. If the clock fails on both
    // readings the difference is 0, which the speed line at the end allows for.
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// Takes its own copy because sorting would disturb the caller's order. Needs at least one value.
// An even count averages the middle two in whole numbers: 12, 15, 40, 9 sorts to 9, 12, 15, 40 and
// gives 13.
std::int64_t median(std::vector<std::int64_t> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void run_bench(int depth, TranspositionTable& table, SearchSignals& signals, UciOutput& out) {
    std::vector<std::int64_t> times, cpu_times;
    std::uint64_t nodes = 0;
    std::int64_t total_ms = 0;
    int index = 0;
    Searcher searcher(table, signals, [](const std::string&) {});
    for (const char* fen : BENCH_POSITIONS) {
        ++index;
        table.clear();
        searcher.clear();
        SearchLimits limits;
        limits.depth = depth;
        // The signals outlive a single search, so a stop left over from an earlier one has to be
        // cleared before this one begins.
        signals.stop = false;
        signals.pondering = false;
        signals.start = std::chrono::steady_clock::now();
        const chess::Board board = *chess::read_fen(fen).value;
        // Taken after clearing and FEN parsing, so neither counts towards the reported time.
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t cpu_start = thread_cpu_ms();
        const SearchResult result = searcher.run(board, limits, 0);
        const std::int64_t ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const std::int64_t cpu_ms = thread_cpu_ms() - cpu_start;
        times.push_back(ms);
        cpu_times.push_back(cpu_ms);
        nodes += result.nodes;
        total_ms += ms;
        out.line("info string bench position " + std::to_string(index) + " time " + std::to_string(ms) + " cpu " +
                  std::to_string(cpu_ms) + " nodes " + std::to_string(result.nodes) + " move " +
                  chess::to_uci(result.best) + " fen " + fen);
    }
    // The 64-bit starting value sets the type of the sum; a plain 0 would add up in int.
    const std::int64_t cpu_total = std::accumulate(cpu_times.begin(), cpu_times.end(), std::int64_t(0));
    out.line("Positions: " + std::to_string(times.size()) + " depth " + std::to_string(depth));
    out.line("Median time ms: " + std::to_string(median(times)));
    out.line("Median processor time ms: " + std::to_string(median(cpu_times)));
    out.line("Slowest time ms: " + std::to_string(*std::max_element(times.begin(), times.end())));
    out.line("Total time ms: " + std::to_string(total_ms));
    out.line("Total processor time ms: " + std::to_string(cpu_total));
    out.line("Nodes searched: " + std::to_string(nodes));
    // Multiplying first keeps the precision: 3,000,000 nodes in 1500 ms give 2,000,000. A total of
    // 0 ms would divide by zero, so the bare node count is printed instead.
    out.line("Nodes/second: " + std::to_string(total_ms > 0 ? nodes * 1000 / std::uint64_t(total_ms) : nodes));
    out.line("Nodes/processor second: " + std::to_string(cpu_total > 0 ? nodes * 1000 / std::uint64_t(cpu_total) : nodes));
}

}  // namespace kx::quellon
