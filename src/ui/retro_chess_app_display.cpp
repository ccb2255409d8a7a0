// The engine output box: what the engine in use is doing, in the view the user chose.

#include "ui/retro_chess_app.h"

namespace kx {

void RetroChessApp::_render_engine_output() {}

}  // namespace kx
