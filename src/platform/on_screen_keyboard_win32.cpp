#include "platform/on_screen_keyboard.h"

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>

namespace kx {

namespace {

// The class of the keyboard's window, as osk.exe registers it.
constexpr const wchar_t* OSK_WINDOW_CLASS = L"OSKMainClass";

// The system's own copy by its full path: a bare "osk.exe" would be searched for, and could be
// another program's file of that name.
std::filesystem::path _osk_path() {
    wchar_t root[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
    const std::wstring folder = length > 0 && length < MAX_PATH ? std::wstring(root, length) : L"C:\\Windows";
    return std::filesystem::path(folder) / L"System32" / L"osk.exe";
}

}  // namespace

bool osk_available() noexcept {
    std::error_code error;
    return std::filesystem::exists(_osk_path(), error);
}

bool touch_screen() noexcept {
    const int digitizer = GetSystemMetrics(SM_DIGITIZER);
    return (digitizer & (NID_INTEGRATED_TOUCH | NID_EXTERNAL_TOUCH)) != 0;
}

bool osk_shown() noexcept {
    HWND window = FindWindowW(OSK_WINDOW_CLASS, nullptr);
    return window && IsWindowVisible(window);
}

bool show_osk() noexcept {
    if (!osk_available()) return false;
    if (osk_shown()) return true;
    try {
        const std::wstring path = _osk_path().wstring();
        const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        return result > 32;
    } catch (...) {
        return false;
    }
}

}  // namespace kx
