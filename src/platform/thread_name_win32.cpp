#include "platform/thread_name.h"

#include <windows.h>

#include <string>

namespace kx {

void name_this_thread(std::string_view name) noexcept {
    // Looked up at run time: older systems and toolchains do not have it.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return;
    const auto set_description =
        reinterpret_cast<SetDescription>(reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
    if (!set_description) return;
    const std::wstring wide(name.begin(), name.end());
    (void)set_description(::GetCurrentThread(), wide.c_str());
}

}  // namespace kx
