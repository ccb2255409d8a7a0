#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace kx {

namespace {

// As a desktop indexer runs: well below the user's programs, not idle-only.
constexpr int BACKGROUND_NICE = 10;

}  // namespace

void lower_this_thread_priority() noexcept {
#ifdef __linux__
    // Linux keeps a nice value per thread: the thread's id names it alone.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), BACKGROUND_NICE);
#endif
}

}  // namespace kx
