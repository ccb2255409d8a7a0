#include "platform/app_identity.h"

#include <windows.h>
#include <shobjidl.h>

namespace kx {

void set_windows_app_identity() noexcept {
    // A failure only costs the taskbar grouping.
    (void)SetCurrentProcessExplicitAppUserModelID(L"Olkavent.KELMORATHIX3100");
}

}  // namespace kx
