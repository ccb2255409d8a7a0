#pragma once
// The boxes the play loop shows at the end of a game: the resignation and a checkmate (draws and
// losses on time show in the status line only). Each waits until it is answered.
//
// User-interface thread only.

#include <string_view>

class QWidget;

namespace kx {

// "GAME RESIGNED". `engine_label` as the engine is called; `control_text` as engine_control_text gives it.
void show_resigned(QWidget* parent, std::string_view engine_label, std::string_view control_text);
// "CONGRATULATIONS" when the user gave the mate, else "GAME OVER".
void show_checkmate(QWidget* parent, bool user_won, std::string_view engine_label, std::string_view control_text);

}  // namespace kx
