#include "platform/on_screen_keyboard.h"

namespace kx {

bool osk_available() noexcept { return false; }
bool touch_screen() noexcept { return false; }
bool osk_shown() noexcept { return false; }
bool show_osk() noexcept { return false; }

}  // namespace kx
