// The museum answers at once.
//
//   LoadDelivered:   reads and indexes the delivered database (goal: under 50 ms; done on a worker
//                    at start-up, so only the first HISTORY could ever wait for it); ParsePeer only
//                    parses the same file with the JSON library, for the ratio
//   OpenArticle:     opens the article of the computer in the machine, laid out and painted, as
//                    CURRENT does (goal: under 16 ms, one frame)
//   OpenManufacturer: the same for the largest manufacturer's page with its list of families
//   TurnPage:        one page down and painted, as ▼ or Page Down does (goal: under 16 ms)
//
// Run: build/release/bin/bench_museum (offscreen by default)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <fstream>
#include <sstream>

#include "core/museum/history.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "ui/museum/history_screen.h"

namespace {

using namespace kx;

const MachineInUse GLASGOW{"glasgow", "Mephisto III-S Glasgow"};

void LoadDelivered(benchmark::State& state) {
    for (auto _ : state) {
        History history;
        if (!history.load()) state.SkipWithError(history.error().c_str());
        benchmark::DoNotOptimize(history.counts());
    }
}
BENCHMARK(LoadDelivered)->Unit(benchmark::kMillisecond);

void ParsePeer(benchmark::State& state) {
    std::ostringstream text;
    text << std::ifstream(delivered_history_path(), std::ios::binary).rdbuf();
    const std::string bytes = text.str();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(bytes));
}
BENCHMARK(ParsePeer)->Unit(benchmark::kMillisecond);

// A screen of the console's size on the delivered database.
struct Reading {
    History history;
    HistoryScreen screen;

    Reading() : screen(nullptr, (history.load(), history), kx::palette(), setup()) {
        screen.resize(screen.width(), 520);
        screen.show();
        screen.show_current();
        QApplication::processEvents();
    }
    static HistoryScreen::Setup setup() {
        HistoryScreen::Setup setup;
        setup.machine = [] { return GLASGOW; };
        setup.close = [] {};
        return setup;
    }
};

void OpenArticle(benchmark::State& state) {
    Reading reading;
    for (auto _ : state) {
        reading.screen.open_current();
        reading.screen.repaint();
    }
}
BENCHMARK(OpenArticle)->Unit(benchmark::kMillisecond);

void OpenManufacturer(benchmark::State& state) {
    Reading reading;
    for (auto _ : state) {
        reading.screen.open_brand("mephisto");
        reading.screen.repaint();
    }
    state.counters["families"] = static_cast<double>(reading.screen.pick_count());
}
BENCHMARK(OpenManufacturer)->Unit(benchmark::kMillisecond);

void TurnPage(benchmark::State& state) {
    Reading reading;
    reading.screen.open_brand("mephisto");
    int direction = 1;
    for (auto _ : state) {
        reading.screen.scroll(direction);
        reading.screen.repaint();
        direction = -direction;
    }
}
BENCHMARK(TurnPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    register_console_fonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
