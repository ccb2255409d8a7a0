// The engine dialogs stay quick and the console keeps moving while an engine starts.
//
//   UciOptionsStockfish:  builds, shows and closes UCI OPTIONS over Stockfish's own options
//                         (goal: under 100 ms); SelectEngine the same for SELECT ENGINE; NewGamePeer
//                         builds NEW GAME, a small dialog of the same frame, in the same run, for the
//                         ratio
//   SlowEngineStart:      starts an engine that takes 5 s to answer "uci" behind the STARTING ENGINE
//                         window; a 10 ms timer on the user-interface thread records the longest gap
//                         between two of its ticks (goal: at most 50 ms)
//
// Run: QT_QPA_PLATFORM=offscreen build/release/bin/bench_engine_dialogs

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "ui/engines/engines_view.h"
#include "ui/engines/select_engine_dialog.h"
#include "ui/engines/uci_options_dialog.h"
#include "ui/play/new_game_dialog.h"

namespace {

using namespace kx;
namespace fs = std::filesystem;

constexpr const char* STOCKFISH = "/usr/games/stockfish";
constexpr int TICK_MS = 10;
constexpr const char* START_DELAY_MS = "5000";

// Builds, shows and closes the dialog once per iteration, as a key press and CANCEL would.
template <class Dialog, class Setup>
void build_and_close(benchmark::State& state, const Setup& setup) {
    for (auto _ : state) {
        auto* dialog = new Dialog(nullptr, setup);
        QApplication::processEvents();
        dialog->finish(false);
        delete dialog;
    }
}

void UciOptionsStockfish(benchmark::State& state) {
    const auto adapter = EngineAdapter::create(STOCKFISH);
    UciOptionsSetup setup;
    setup.engine_label = "Stockfish";
    setup.file_name = "stockfish";
    setup.options = adapter->uci_options();
    setup.rows = option_rows(setup.options, adapter->applied_options());
    build_and_close<UciOptionsDialog>(state, setup);
    state.counters["options"] = static_cast<double>(setup.rows.size());
    adapter->close();
}
BENCHMARK(UciOptionsStockfish)->Unit(benchmark::kMillisecond);

void SelectEngine(benchmark::State& state) {
    SelectEngineSetup setup;
    setup.standard_caption = "TREVA96 (BUNDLED DEFAULT)";
    setup.delivered = {{"QUELLON", "/q"}, {"TREVA96", STOCKFISH}, {"VANTROSK", "/v"}, {"OSTLINDER", "/o"}};
    setup.saved_engines = 3;
    build_and_close<SelectEngineDialog>(state, setup);
}
BENCHMARK(SelectEngine)->Unit(benchmark::kMillisecond);

void NewGamePeer(benchmark::State& state) {
    NewGameSetup setup;
    setup.engine_label = "Stockfish";
    build_and_close<NewGameDialog>(state, setup);
}
BENCHMARK(NewGamePeer)->Unit(benchmark::kMillisecond);

void SlowEngineStart(benchmark::State& state) {
    ::setenv("FAKE_ENGINE_UCIOK_DELAY_MS", START_DELAY_MS, 1);
    const fs::path settings = fs::temp_directory_path() / ("kx-bench-dialogs-" + std::to_string(::getpid()) + ".json");
    for (auto _ : state) {
        SessionEngine engine;
        engine.path = STOCKFISH;
        engine.adapter = EngineAdapter::create(engine.path);
        GameSession session(std::move(engine), settings);
        QWidget window;
        window.show();
        EnginesView view(&window, session, settings, {}, {});
        QElapsedTimer wall, since_tick;
        double max_gap_ms = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            max_gap_ms = std::max(max_gap_ms, since_tick.nsecsElapsed() / 1e6);
            since_tick.restart();
        });
        view.activate_engine(fs::path(KX_BIN_DIR) / "fake_engine_normal");
        wall.start();
        since_tick.start();
        ticker.start(TICK_MS);
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (!view.starting() || wall.elapsed() > 20000) loop.quit();
        });
        check.start(50);
        loop.exec();
        state.counters["max_gap_ms"] = max_gap_ms;
        state.counters["start_s"] = wall.elapsed() / 1000.0;
        view.shut_down();
        session.shut_down();
    }
    fs::remove(settings);
    ::unsetenv("FAKE_ENGINE_UCIOK_DELAY_MS");
}
BENCHMARK(SlowEngineStart)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
