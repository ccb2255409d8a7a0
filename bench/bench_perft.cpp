// Move generation speed in process: perft with bulk counting, and legal move listing alone.
// The side-by-side figure against Stockfish comes from perft_vs_stockfish.sh.
#include <benchmark/benchmark.h>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/perft.h"

namespace {

using namespace kx::chess;

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Depth comes from the benchmark's Arg through state.range(0). The FEN must be valid, since the
// parsed value is dereferenced unchecked. Nodes add up over all iterations, and kIsRate divides
// the sum by the elapsed time, so nps covers the whole run.
void run_perft(benchmark::State& state, const char* fen) {
    Board board = *read_fen(fen).value;
    std::uint64_t nodes = 0;
    for (auto _ : state) nodes += perft(board, int(state.range(0)));
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

void BM_PerftStart(benchmark::State& state) { run_perft(state, START_FEN.data()); }
void BM_PerftKiwipete(benchmark::State& state) { run_perft(state, KIWIPETE); }

// The position is parsed once, outside the timed loop. An item here is one whole move list, not
// one move, so items per second means positions per second.
void BM_GenerateLegalKiwipete(benchmark::State& state) {
    const Board board = *read_fen(KIWIPETE).value;
    for (auto _ : state) benchmark::DoNotOptimize(generate_legal(board));
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_PerftStart)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftKiwipete)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateLegalKiwipete);
BENCHMARK_MAIN();
