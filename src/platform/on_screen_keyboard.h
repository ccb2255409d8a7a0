#pragma once
// The classic On-Screen Keyboard (osk.exe) for tablets whose text fields Windows does not recognise:
// the touch keyboard cannot be started by an ordinary process, osk.exe can, through the shell. It is
// never closed by the program; the user closes it with its own key. Everything is false elsewhere.
// Never throws.
//
// User-interface thread only.

namespace kx {

// osk.exe stands in the system folder.
[[nodiscard]] bool osk_available() noexcept;
// The system reports a built-in or an external touch screen.
[[nodiscard]] bool touch_screen() noexcept;
// A keyboard window is up and visible.
[[nodiscard]] bool osk_shown() noexcept;
// Opens the keyboard unless it is up; false when it is not available or the shell refused.
bool show_osk() noexcept;

}  // namespace kx
