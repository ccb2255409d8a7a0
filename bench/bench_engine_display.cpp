// The engine output box redrawn as the play loop does while an engine thinks (up to four times a
// second), with 30 search rows: the DISPLAY view when the numbers changed (a new LCD image) and when
// nothing changed (from the caches), and the TABLE view with a new row.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "core/console/engine_display.h"
#include "render/console_fonts.h"
#include "ui/engine_display/engine_output_box.h"

namespace {

using namespace kx;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* MAIN_LINE = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8";

EngineDisplayData _thirty_rows() {
    EngineDisplayData data;
    data.engine_name = "Treva96";
    data.role = "PLAYING WHITE";
    data.status = "White thinking";
    data.opening = "C60 Spanish";
    data.search_fen = START;
    for (int depth = 1; depth <= 30; ++depth) {
        SearchInfo row;
        row.depth = depth;
        row.seldepth = depth + 6;
        row.score = Score::centipawns(20 + depth);
        row.time = depth * 180;
        row.nodes = depth * 91'000LL;
        row.nps = 1'200'000;
        row.pv = MAIN_LINE;
        data.rows.push_back(row);
    }
    data.status_info = data.rows.back();
    return data;
}

// The box at the panel's usual size: 340 wide, ten lines of the 10-point font.
struct Box {
    QWidget window;
    EngineOutputBox* box;
    Box() : box(new EngineOutputBox(&window)) {
        box->setFixedWidth(340);
        box->set_height_lines(10);
        window.show();
        QApplication::processEvents();
    }
};

void display_new_numbers(benchmark::State& state) {
    Box shown;
    EngineDisplayData data = _thirty_rows();
    long long n = 0;
    for (auto _ : state) {
        data.rows.back().score = Score::centipawns(++n % 1000);  // a new readout, never in the cache
        shown.box->render(data);
    }
    state.counters["columns"] = shown.box->lcd_module().width();
    state.counters["rows"] = shown.box->lcd_module().height();
}
BENCHMARK(display_new_numbers)->Unit(benchmark::kMillisecond);

void display_unchanged(benchmark::State& state) {
    Box shown;
    const EngineDisplayData data = _thirty_rows();
    shown.box->render(data);
    for (auto _ : state) shown.box->render(data);
}
BENCHMARK(display_unchanged)->Unit(benchmark::kMillisecond);

void table_new_row(benchmark::State& state) {
    Box shown;
    shown.box->set_view("TABLE");
    EngineDisplayData data = _thirty_rows();
    long long n = 0;
    for (auto _ : state) {
        data.rows.back().score = Score::centipawns(++n % 1000);
        shown.box->render(data);
    }
}
BENCHMARK(table_new_row)->Unit(benchmark::kMillisecond);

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
