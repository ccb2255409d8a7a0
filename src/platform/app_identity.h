#pragma once

namespace kx {

// Groups the program's windows under its own taskbar icon on Windows; nothing elsewhere.
// Call before the first window exists.
void set_windows_app_identity() noexcept;

}  // namespace kx
