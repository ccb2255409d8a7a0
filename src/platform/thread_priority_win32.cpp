#include "platform/thread_priority.h"

#include <windows.h>

namespace kx {

void lower_this_thread_priority() noexcept {
    (void)::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace kx
