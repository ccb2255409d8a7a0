#include "platform/title_bar.h"

#include <windows.h>

namespace kx {

namespace {

using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Loaded on first use: Windows before Vista, or a stripped system, has no such library.
SetAttribute _set_attribute() {
    static const SetAttribute function = [] {
        HMODULE library = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<SetAttribute>(
                             reinterpret_cast<void*>(GetProcAddress(library, "DwmSetWindowAttribute")))
                       : nullptr;
    }();
    return function;
}

bool _set(SetAttribute set, HWND window, int attribute, DWORD value) {
    return set(window, static_cast<DWORD>(attribute), &value, sizeof value) == S_OK;
}

}  // namespace

bool native_title_bars() { return true; }

TitleBarFlags apply_title_bar(std::uintptr_t native_window, std::uint32_t caption, std::uint32_t text,
                              std::optional<std::uint32_t> border) noexcept {
    TitleBarFlags flags;
    const SetAttribute set = _set_attribute();
    if (!set || !native_window) return flags;
    HWND window = reinterpret_cast<HWND>(native_window);
    if (HWND frame = GetParent(window)) window = frame;
    flags.dark = _set(set, window, DWMWA_USE_IMMERSIVE_DARK_MODE, 1) ||
                 _set(set, window, DWMWA_USE_IMMERSIVE_DARK_MODE_OLD, 1);
    flags.caption = _set(set, window, DWMWA_CAPTION_COLOR, caption);
    flags.text = _set(set, window, DWMWA_TEXT_COLOR, text);
    if (border) flags.border = _set(set, window, DWMWA_BORDER_COLOR, *border);
    return flags;
}

}  // namespace kx
