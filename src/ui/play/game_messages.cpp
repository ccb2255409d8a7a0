#include "ui/play/game_messages.h"

#include "core/game/play_loop.h"
#include "ui/console_dialog.h"

namespace kx {

namespace {

void _show(QWidget* parent, const MessageText& message) {
    (void)show_info(std::string(message.title), message.text, parent);
}

}  // namespace

void show_resigned(QWidget* parent, std::string_view engine_label, std::string_view control_text) {
    _show(parent, resigned_message(engine_label, control_text));
}

void show_checkmate(QWidget* parent, bool user_won, std::string_view engine_label, std::string_view control_text) {
    _show(parent, checkmate_message(user_won, engine_label, control_text));
}

}  // namespace kx
