// The cost of the engine adapter beside a minimal loop over the same kind of pipes, and its
// memory after a flood of info lines.
//
//   AdapterVsDirect/depth1: one best_move_from_fen at depth 1 with Stockfish through the adapter,
//     alternated with the same exchange ("position", "go depth 1", read to "bestmove") done by a
//     plain read loop on the calling thread over a second Stockfish process. Counters: the median
//     microseconds of each, their ratio (goal: below 1.1), and the ratio of the means.
//   FloodOfInfoLines: one search of our flooding fake engine that prints a million info lines;
//     counters: growth of the resident and of the peak memory, in MiB, and lines per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "core/chess/fen.h"
#include "core/engine/engine_adapter.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::filesystem::path STOCKFISH = "/usr/games/stockfish";
const std::string START(kx::chess::START_FEN);

// The simplest correct UCI client: blocking reads on the calling thread, no queues, no parsing.
class DirectEngine {
public:
    explicit DirectEngine(const std::filesystem::path& program)
        : process_(kx::Process::start({program, program.parent_path(), kx::environment_with("KX_BENCH", "1")})) {
        send("uci");
        read_until("uciok");
        send("isready");
        read_until("readyok");
    }
    ~DirectEngine() {
        send("quit");
        (void)process_->wait_for_exit(std::chrono::seconds(2));
    }
    std::string best_move() {
        send("position startpos");
        send("go depth 1");
        const std::string line = read_until("bestmove");
        return line.substr(9, line.find(' ', 9) - 9);
    }

private:
    void send(const std::string& command) { (void)process_->write_input(command + "\n"); }
    std::string read_until(const std::string& start) {
        while (true) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (line.starts_with(start)) return line;
                continue;
            }
            char chunk[4096];
            const std::size_t count = process_->read(kx::ProcessStream::output, chunk, sizeof(chunk));
            if (count == 0) throw std::runtime_error("the engine closed its output");
            buffer_.append(chunk, count);
        }
    }

    std::unique_ptr<kx::Process> process_;
    std::string buffer_;
};

// Robust against the other work of a busy machine, which lengthens single exchanges.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double microseconds(Clock::duration span) { return std::chrono::duration<double, std::micro>(span).count(); }

void AdapterVsDirect(benchmark::State& state) {
    auto adapter = kx::EngineAdapter::create(STOCKFISH);
    DirectEngine direct(STOCKFISH);
    const kx::SearchRequest request{START, {.depth = 1}, kx::GameHistory{START, {}}, {}};
    // The first search announces the game; every later one is the plain exchange.
    (void)adapter->best_move_from_fen(request);
    (void)direct.best_move();

    std::vector<double> adapter_times, direct_times;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(adapter->best_move_from_fen(request));
        const auto adapter_time = Clock::now() - start;
        start = Clock::now();
        benchmark::DoNotOptimize(direct.best_move());
        const auto direct_time = Clock::now() - start;
        adapter_times.push_back(microseconds(adapter_time));
        direct_times.push_back(microseconds(direct_time));
        state.SetIterationTime(std::chrono::duration<double>(adapter_time).count());
    }
    const double adapter_median = median(adapter_times), direct_median = median(direct_times);
    state.counters["adapter_us"] = adapter_median;
    state.counters["direct_us"] = direct_median;
    state.counters["ratio"] = adapter_median / direct_median;
    state.counters["ratio_of_means"] = std::accumulate(adapter_times.begin(), adapter_times.end(), 0.0) /
                                       std::accumulate(direct_times.begin(), direct_times.end(), 0.0);
}
BENCHMARK(AdapterVsDirect)
    ->Name("AdapterVsDirect/depth1")
    ->UseManualTime()
    ->MinTime(3.0)
    ->Unit(benchmark::kMicrosecond);

// "VmRSS" or "VmHWM" of this process, in MiB.
double memory_mib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

void FloodOfInfoLines(benchmark::State& state) {
    const auto flood = std::filesystem::path(KX_BIN_DIR) / "fake_engine_flood";
    for (auto _ : state) {
        auto adapter = kx::EngineAdapter::create(flood);
        // The fake prints a thousand lines per depth.
        const kx::SearchRequest request{START, {.depth = 1000}, std::nullopt, [](std::string_view) {}};
        std::ofstream("/proc/self/clear_refs") << "5";
        const double resident_before = memory_mib("VmRSS");
        const double peak_before = memory_mib("VmHWM");
        const auto start = Clock::now();
        benchmark::DoNotOptimize(adapter->best_move_from_fen(request));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["rss_growth_MiB"] = memory_mib("VmRSS") - resident_before;
        state.counters["peak_growth_MiB"] = memory_mib("VmHWM") - peak_before;
        state.counters["lines_per_s"] = 1e6 / seconds;
        state.counters["kept_rows"] = static_cast<double>(adapter->get_search_rows().size());
        state.counters["kept_lines"] = static_cast<double>(adapter->get_output().size());
    }
}
BENCHMARK(FloodOfInfoLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
