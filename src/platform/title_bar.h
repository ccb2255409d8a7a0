#pragma once
// The window's native title bar in the console's colours (Windows' Desktop Window Manager): dark mode,
// then caption, text and border colours where the Windows version has them. Elsewhere, or where the
// library or an attribute is missing, nothing changes and the flags say so. Never throws.
//
// User-interface thread only.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

inline constexpr int DWMWA_USE_IMMERSIVE_DARK_MODE = 20;
inline constexpr int DWMWA_USE_IMMERSIVE_DARK_MODE_OLD = 19;
inline constexpr int DWMWA_BORDER_COLOR = 34;
inline constexpr int DWMWA_CAPTION_COLOR = 35;
inline constexpr int DWMWA_TEXT_COLOR = 36;

// True where the system draws title bars that this layer can style (Windows).
[[nodiscard]] bool native_title_bars();

// What was applied.
struct TitleBarFlags {
    bool dark = false;
    bool caption = false;
    bool text = false;
    bool border = false;
};

// "#RRGGBB" as a Windows COLORREF, 0x00BBGGRR; an unreadable colour is black.
[[nodiscard]] std::uint32_t colorref(std::string_view colour);

// Styles the top-level window whose native handle (HWND) is `native_window`; the frame Windows
// decorates is its parent when it has one.
[[nodiscard]] TitleBarFlags apply_title_bar(std::uintptr_t native_window, std::uint32_t caption, std::uint32_t text,
                                            std::optional<std::uint32_t> border = std::nullopt) noexcept;

}  // namespace kx
