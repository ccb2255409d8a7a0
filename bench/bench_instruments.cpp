// First and cached draws of the console's instruments: a deck key (face, caption), a key LED, a
// 340-pixel glass window and a tall one (the engine output's LCD dragged to 1200 pixels). "first"
// empties the cache before every draw; "cached" draws what the cache holds (for the glass window: the
// parts are cached, the content is composed anew each time, as when the clock ticks). Goal: a cached
// draw under 50 microseconds. Also one frame of the splash card's leaning board (goal: well under its
// 40 ms frame time).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/image_ops.h"
#include "render/push_button_art.h"
#include "render/splash_board.h"

namespace {

using namespace kx;

constexpr double CAPTION_PX = 8.0 * 96.0 / 72.0;
const QSize GLASS_SIZE(340, 120);
const QSize TALL_GLASS_SIZE(310, 1210);

void _deck_key(bool first, benchmark::State& state) {
    for (auto _ : state) {
        if (first) clear_key_image_cache();
        QImage face = key_face_image("#312218", false, true);
        QImage caption = caption_image({"ENGINE", "SETTINGS"}, "#FFFFFF", "#312218", "Bahnschrift SemiCondensed",
                                       CAPTION_PX, 8, 2, true);
        benchmark::DoNotOptimize(face);
        benchmark::DoNotOptimize(caption);
    }
}

void _led(bool first, benchmark::State& state) {
    for (auto _ : state) {
        if (first) clear_key_image_cache();
        QImage led = key_led_image("#181411", "#FF2A1A", true, true);
        benchmark::DoNotOptimize(led);
    }
}

void _glass(QSize size, bool first, benchmark::State& state) {
    const QImage content = colour_image(inner_size(size).size, QColor("#101214"));
    for (auto _ : state) {
        if (first) clear_glass_cache();
        QImage window = glass(size, content, "#6B4329");
        benchmark::DoNotOptimize(window);
    }
}

void BM_DeckKeyFirst(benchmark::State& state) { _deck_key(true, state); }
void BM_DeckKeyCached(benchmark::State& state) { _deck_key(false, state); }
void BM_LedFirst(benchmark::State& state) { _led(true, state); }
void BM_LedCached(benchmark::State& state) { _led(false, state); }
void BM_Glass340First(benchmark::State& state) { _glass(GLASS_SIZE, true, state); }
void BM_Glass340Cached(benchmark::State& state) { _glass(GLASS_SIZE, false, state); }
void BM_GlassTallFirst(benchmark::State& state) { _glass(TALL_GLASS_SIZE, true, state); }

// One splash frame at the card's size in the default window: it must fit the 40 ms frame time.
void BM_SplashFrame(benchmark::State& state) {
    SplashGame game(nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.render(1004, 596, QColor("#4A2E1D")));
        game.advance();
    }
}

BENCHMARK(BM_SplashFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeckKeyFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeckKeyCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glass340First)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glass340Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlassTallFirst)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    register_console_fonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
