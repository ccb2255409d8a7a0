// The console stays responsive while an engine thinks: the real console plays 1. e4 and its engine
// searches for about twenty seconds; a 10 ms timer on the user-interface thread records the longest
// gap between two of its ticks (goal: under 50 ms). The console's own processor time (the engine
// process not counted) is measured while idle and while the engine thinks.
//
//   Stockfish:  the default engine, 20 s per move, its usual info lines
//   InfoFlood:  our flooding fake engine, info lines for 20 s as fast as it can write them
//   AnalysisFlood: ANALYZE for 60 s over an opened game with the flooding engine, the replay
//                  stepping back and forth every 2 s, so that each step starts a new flood
//
// Run: QT_QPA_PLATFORM=offscreen build/release/bin/bench_console_responsiveness

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/base/app_config.h"
#include "core/chess/pgn_reader.h"
#include "ui/console/retro_chess_app.h"
#include "core/game/game_session.h"
#include "ui/console/panel_fitter.h"
#include "ui/play/play_view.h"
#include "ui/teacher/teacher_view.h"

namespace {

using namespace kx;
namespace fs = std::filesystem;

constexpr int SEARCH_MS = 20000;
constexpr int ANALYSIS_MS = 60000;
constexpr int REPLAY_STEP_MS = 2000;
constexpr int IDLE_MS = 5000;
constexpr int TICK_MS = 10;

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Window {
    double max_gap_ms = 0;
    double cpu_percent = 0;
};

// Runs the event loop until `done` or `limit_ms`, watching the tick gaps and the processor time.
Window watch(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer wall, since_tick;
    wall.start();
    since_tick.start();
    const double cpu_before = cpu_seconds();
    Window window;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        window.max_gap_ms = std::max(window.max_gap_ms, since_tick.nsecsElapsed() / 1e6);
        since_tick.restart();
    });
    ticker.start(TICK_MS);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || wall.elapsed() >= limit_ms) loop.quit();
    });
    check.start(50);
    loop.exec();
    window.cpu_percent = 100.0 * (cpu_seconds() - cpu_before) / (wall.nsecsElapsed() / 1e9);
    return window;
}

// What the console is asked to do, and the watch kept while it does it.
using Workload = std::function<Window(RetroChessApp&)>;

Window play_e4(RetroChessApp& app) {
    app.play().square_clicked(chess::E2);
    app.play().square_clicked(chess::E4);
    return watch([&] { return !app.session().engine_search_active(); }, SEARCH_MS + 10000);
}

Window analyse_a_replay(RetroChessApp& app) {
    app.session().load_game(chess::read_pgn_games("1. e4 e5 2. Nf3 *").front());
    app.play().apply_session_events();
    app.teacher().analyze_position();
    QTimer stepper;
    int direction = -1;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        app.session().step_replay(direction);
        app.play().apply_session_events();
        direction = -direction;
    });
    stepper.start(REPLAY_STEP_MS);
    const Window window = watch([] { return false; }, ANALYSIS_MS);
    app.teacher().analyze_position();
    return window;
}

void run(benchmark::State& state, const Json& settings, const Workload& workload = play_e4) {
    const fs::path data = fs::temp_directory_path() / ("kx-bench-" + std::to_string(::getpid()));
    fs::create_directories(data / "KELMORATHIX");
    std::ofstream(data / "KELMORATHIX" / SETTINGS_FILE_NAME) << settings.dump();
    ::setenv("LOCALAPPDATA", data.c_str(), 1);
    for (auto _ : state) {
        RetroChessApp app;
        app.show();
        app.show_console();
        (void)watch([] { return false; }, 1000);  // the console settles: window fit, first drawings
        const Window idle = watch([] { return false; }, IDLE_MS);
        const Window search = workload(app);
        state.counters["max_gap_ms"] = search.max_gap_ms;
        state.counters["idle_max_gap_ms"] = idle.max_gap_ms;
        state.counters["cpu_idle_pct"] = idle.cpu_percent;
        state.counters["cpu_search_pct"] = search.cpu_percent;
        app.close_application();
    }
    fs::remove_all(data);
}

void Stockfish(benchmark::State& state) {
    run(state, {{"ui",
                 {{"engine_control",
                   {{"mode", "TIME PER MOVE"}, {"mode_without_clock", "TIME PER MOVE"}, {"movetime_ms", SEARCH_MS}}}}}});
}
BENCHMARK(Stockfish)->Iterations(1)->Unit(benchmark::kSecond);

void InfoFlood(benchmark::State& state) {
    run(state, {{"standard_engine_path", (fs::path(KX_BIN_DIR) / "fake_engine_flood").string()},
                {"ui",
                 {{"engine_control",
                   {{"mode", "TIME PER MOVE"}, {"mode_without_clock", "TIME PER MOVE"}, {"movetime_ms", SEARCH_MS}}}}}});
}
BENCHMARK(InfoFlood)->Iterations(1)->Unit(benchmark::kSecond);

void AnalysisFlood(benchmark::State& state) {
    run(state, {{"standard_engine_path", (fs::path(KX_BIN_DIR) / "fake_engine_flood").string()}}, analyse_a_replay);
}
BENCHMARK(AnalysisFlood)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
