// The readouts' drawing costs: the dot-matrix LCD at the engine output box's usual size (six lines in
// a 340-pixel-wide module) drawn afresh and taken from its cache, and the clock face after a tick.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/clock_display.h"
#include "render/clock_window.h"
#include "render/lcd_display.h"

namespace {

using namespace kx;

const QSize LCD_SIZE(340, 140);  // six rows of twenty columns at a 2.79-pixel pitch
const std::vector<std::string> READOUT{
    "TREVA96  WHITE  23.", "DEPTH 18/27   +0.42", "Nf3 d5 g3 c6 Bg2 Bf4",
    "NODES 12.4M 1.9MN/S", "TIME 0:06  PV 1/3",   "SICILIAN: NAJDORF",
};

std::vector<std::string> _readout(long n) {
    std::vector<std::string> lines = READOUT;
    lines[3] = "NODES " + std::to_string(n);  // a new text every time: never in the cache
    return lines;
}

void lcd_uncached(benchmark::State& state) {
    const lcd_display::ModuleSize module =
        lcd_display::geometry(LCD_SIZE, lcd_display::COLUMNS, lcd_display::MAX_PITCH);
    long n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lcd_display::render(_readout(++n), module.columns, module.rows, LCD_SIZE, "UNLIT"));
    state.counters["rows"] = module.rows;
    state.counters["columns"] = module.columns;
}
BENCHMARK(lcd_uncached)->Unit(benchmark::kMillisecond);

void lcd_cached(benchmark::State& state) {
    (void)lcd_display::render(READOUT, 20, 6, LCD_SIZE, "AMBER");
    for (auto _ : state) benchmark::DoNotOptimize(lcd_display::render(READOUT, 20, 6, LCD_SIZE, "AMBER"));
}
BENCHMARK(lcd_cached)->Unit(benchmark::kMicrosecond);

// One side's seconds change: one display drawn, the other from the cache, and the face composed.
void clock_face_tick(benchmark::State& state) {
    const QSize size(340, clock_window::height_for(1.0));
    long second = 0;
    for (auto _ : state) {
        ++second;
        const std::string white = std::to_string(10 + second / 60 % 50) + ":" + std::to_string(10 + second % 50);
        benchmark::DoNotOptimize(clock_window::render(white, "1:40:59", size, 1.0, "AMBER", "#181411"));
    }
}
BENCHMARK(clock_face_tick)->Unit(benchmark::kMillisecond);

void clock_display_uncached(benchmark::State& state) {
    long n = 0;
    for (auto _ : state) {
        clock_display::clear_cache();
        benchmark::DoNotOptimize(clock_display::render(std::to_string(++n % 100000), 1.0, "GREEN"));
    }
}
BENCHMARK(clock_display_uncached)->Unit(benchmark::kMillisecond);

void clock_face_cached(benchmark::State& state) {
    const QSize size(340, clock_window::height_for(1.0));
    (void)clock_window::render("04:05", "1:40:59", size, 1.0, "AMBER", "#181411");
    for (auto _ : state)
        benchmark::DoNotOptimize(clock_window::render("04:05", "1:40:59", size, 1.0, "AMBER", "#181411"));
}
BENCHMARK(clock_face_cached)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
