// What one emulator output line costs on the output reader thread: a multiplexed digit row
// rewritten line by line, lamps toggling, and an LCD's display RAM, each read back as the
// machine display view does every 300 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/machine/machine_display.h"

namespace {

std::vector<std::string> digit_lines() {
    const int values[] = {121, 91, 121, 102, 121, 7, 121, 109};
    std::vector<std::string> lines;
    for (int row = 0; row < 2; ++row) {
        for (int digit = 0; digit < 4; ++digit) {
            lines.push_back("digit" + std::to_string(digit) + " = " + std::to_string(values[row * 4 + digit]));
        }
    }
    return lines;
}

void run(benchmark::State& state, const std::vector<std::string>& lines) {
    double now = 0.0;
    kx::MachineDisplay display([&] { return now; });
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.note(lines[i % lines.size()]));
        now += 0.001;
        if (++i % 300 == 0) benchmark::DoNotOptimize(display.text());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(i));
}

void BM_NoteDigitRow(benchmark::State& state) { run(state, digit_lines()); }

void BM_NoteLamps(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int lamp = 0; lamp < 16; ++lamp) {
        lines.push_back("led" + std::to_string(lamp) + " = 1");
        lines.push_back("led" + std::to_string(lamp) + " = 0");
    }
    run(state, lines);
}

void BM_NoteLcd(benchmark::State& state) {
    std::string ram;
    for (int i = 0; i < 104; ++i) ram += "41";
    run(state, {"lcd :lcd = " + ram, "lcd :lcd = " + ram.substr(2) + "42"});
}

void BM_NoteUciLine(benchmark::State& state) {
    run(state, {"info depth 12 seldepth 18 multipv 1 score cp 31 nodes 123456 nps 654321 pv e2e4 e7e5 g1f3"});
}

}  // namespace

BENCHMARK(BM_NoteDigitRow);
BENCHMARK(BM_NoteLamps);
BENCHMARK(BM_NoteLcd);
BENCHMARK(BM_NoteUciLine);
BENCHMARK_MAIN();
