// A whole board redraw at 1920 x 1080 in the standard view (squares of 128.5 pixels): the start position
// with a last move lit, a selection and a coach line, into a 1920 x 1080 picture. "Cold" empties the
// wood, LED and piece caches before every draw; "Warm" draws with what they hold, as every redraw after
// the first does. Goal: a warm redraw under 10 milliseconds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdlib>

#include "core/chess/board.h"
#include "render/board_painter.h"
#include "render/console_fonts.h"
#include "render/move_led.h"
#include "render/piece_assets.h"
#include "render/wood_texture.h"

namespace {

using namespace kx;

const QSize CANVAS(1920, 1080);

BoardScene _scene() {
    BoardScene scene;
    chess::Board board;
    board.make_move(chess::Move::normal(chess::E2, chess::E4));
    scene.pieces = board_pieces(board);
    scene.last_move = SquarePair{chess::E2, chess::E4};
    scene.indicator_visible = true;
    scene.selected = chess::G8;
    scene.coach = SquarePair{chess::A1, chess::H8};
    scene.coach_flash = true;
    return scene;
}

void _redraw(bool cold, benchmark::State& state) {
    const BoardScene scene = _scene();
    PieceTheme pieces;
    QImage canvas(CANVAS, QImage::Format_RGB32);
    for (auto _ : state) {
        if (cold) {
            clear_wood_texture_cache();
            clear_move_led_cache();
            pieces.set_theme(pieces.folder());
        }
        QPainter painter(&canvas);
        draw_board(painter, CANVAS, scene, &pieces);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_BoardRedrawCold(benchmark::State& state) { _redraw(true, state); }
void BM_BoardRedrawWarm(benchmark::State& state) { _redraw(false, state); }

BENCHMARK(BM_BoardRedrawCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardRedrawWarm)->Unit(benchmark::kMillisecond);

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
