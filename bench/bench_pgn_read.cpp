// PGN reading in process, every move checked, on random games written by our own writer.
// The side-by-side figure against pgn-extract on engine games comes from pgn_read_vs_pgn_extract.sh.
#include <benchmark/benchmark.h>

#include <random>

#include "core/chess/game_end.h"
#include "core/chess/movegen.h"
#include "core/chess/pgn_reader.h"
#include "core/chess/pgn_writer.h"

namespace {

using namespace kx::chess;

std::string random_games(int count) {
    std::mt19937_64 rng(42);
    std::string text;
    for (int i = 0; i < count; ++i) {
        PgnGame game;
        Board board;
        while (!outcome(board, true) && game.moves.size() < 160) {
            const MoveList moves = generate_legal(board);
            game.moves.push_back(moves[rng() % moves.size()]);
            board.make_move(game.moves.back());
        }
        text += write_pgn(game) + "\n\n";
    }
    return text;
}

void BM_ReadPgnWithSanChecks(benchmark::State& state) {
    const std::string text = random_games(1000);
    struct Counter : PgnVisitor {
        std::size_t moves = 0;
        void move(const Board&, Move) override { ++moves; }
    };
    std::size_t games = 0;
    for (auto _ : state) {
        Counter counter;
        games += read_pgn(text, counter).games;
        benchmark::DoNotOptimize(counter.moves);
    }
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ReadPgnWithSanChecks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
