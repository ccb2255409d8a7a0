// OPEN's game list on a large collection, as the console runs it: the worker lists the file while the
// list dialog shows and fills on the user-interface thread. Figures: the time until every game is
// listed (goal for 1,000,000 games: under 10 s) and the processor time it took, the process's peak
// resident memory (goal: under 200 MB), and the longest gap between two ticks of a 10 ms timer on
// the user-interface thread while the list fills (goal: under 50 ms; the form's first showing is
// given apart). A second run filters the listed games by a player's name.
//
// Run: bench/game_list_million.sh, or KX_GAME_LIST_PGN=FILE build/release/bin/bench_game_list

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/game/pgn_collection_file.h"
#include "core/game/pgn_index.h"
#include "ui/games/game_list_dialog.h"
#include "ui/games/game_list_model.h"

namespace {

using namespace kx;
namespace fs = std::filesystem;

constexpr int TICK_MS = 10;
constexpr int LIMIT_MS = 120000;

// Processor time of the whole process (worker and user-interface thread), which other programs on the
// machine do not inflate the way they do the wall-clock time.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

// Runs the event loop until `done`, giving the longest gap between two ticks in milliseconds.
double watch_ticks(const std::function<bool()>& done) {
    QElapsedTimer wall, since_tick;
    wall.start();
    since_tick.start();
    double max_gap_ms = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        max_gap_ms = std::max(max_gap_ms, since_tick.nsecsElapsed() / 1e6);
        since_tick.restart();
    });
    ticker.start(TICK_MS);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || wall.elapsed() >= LIMIT_MS) loop.quit();
    });
    check.start(TICK_MS);
    loop.exec();
    return max_gap_ms;
}

fs::path collection() {
    const char* file = std::getenv("KX_GAME_LIST_PGN");
    return file ? fs::path(file) : fs::path();
}

void ListAndFilter(benchmark::State& state) {
    const fs::path file = collection();
    if (file.empty() || !fs::exists(file)) {
        state.SkipWithError("set KX_GAME_LIST_PGN to a PGN collection (bench/game_list_million.sh makes one)");
        return;
    }
    for (auto _ : state) {
        auto index = std::make_shared<PgnIndex>();
        QElapsedTimer listing;
        listing.start();
        const double cpu_before = cpu_seconds();
        const PgnIndexJob job(file, index);
        GameListDialog dialog(nullptr, file, index);
        // The form's first showing (its keys and scrollbar drawn, its style applied) is one cost of
        // every console dialog; the gaps while the list fills are counted after it.
        state.counters["first_show_ms"] = watch_ticks([&] { return dialog.isVisible(); });
        const double list_gap = watch_ticks([&] { return index->finished(); });
        state.counters["index_s"] = listing.nsecsElapsed() / 1e9;
        state.counters["index_cpu_s"] = cpu_seconds() - cpu_before;
        state.counters["games"] = static_cast<double>(index->size());
        state.counters["max_ui_gap_ms"] = list_gap;
        state.counters["peak_rss_mb"] = peak_rss_mb();

        QElapsedTimer filtering;
        filtering.start();
        dialog.player_filter()->setText("carlsen");
        const double filter_gap = watch_ticks([&] { return dialog.model()->filter_caught_up(); });
        state.counters["filter_s"] = filtering.nsecsElapsed() / 1e9;
        state.counters["filter_max_ui_gap_ms"] = filter_gap;
        dialog.finish(false);
    }
}
BENCHMARK(ListAndFilter)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
